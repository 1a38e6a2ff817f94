// Input scripts: timed actions, comments and blank lines; bad lines name file and line.
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <sstream>

using app::InputScriptError;
using app::ParseInputScript;

namespace {

// The name is only a label for error messages; the text comes from memory and no such file is
// opened.
std::vector<platform::InputAction> Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseInputScript(in, "moves.txt");
}

}  // namespace

TEST(InputScript, ReadsEveryActionInTimeOrder) {
    // Mixes what the parser has to tolerate: indentation, runs of spaces, a comment after an
    // action, and two actions at the same time, 2, which must keep their order.
    const auto actions = Parse(
        "# a whole level\n"
        "\n"
        "0 play\n"
        "  1.5   formation SQUARE_LEFT   # dodge the saw\n"
        "2 formation SPLIT\n"
        "2 merge\n"
        "3 press 120 480.5\n"
        "3.1 move 300 480\n"
        "3.25 release\n"
        "4 tap 270 145\n"
        "9 next\n"
        "10 retry\n");
    // Twelve lines less the comment and the blank one leave ten actions.
    ASSERT_EQ(actions.size(), 10u);
    EXPECT_EQ(actions[0].name, "play");
    EXPECT_DOUBLE_EQ(actions[1].time, 1.5);
    EXPECT_EQ(actions[1].name, "formation");
    // Exactly one argument: the words after the # must not end up in the list.
    EXPECT_EQ(actions[1].args, std::vector<std::string>{"SQUARE_LEFT"});
    EXPECT_EQ(actions[4].name, "press");
    EXPECT_FLOAT_EQ(actions[4].Number(1), 480.5f);
    EXPECT_EQ(actions[5].name, "move");
    EXPECT_EQ(actions[7].name, "tap");
    EXPECT_FLOAT_EQ(actions[7].Number(0), 270.0f);
    EXPECT_EQ(actions[9].name, "retry");
}

TEST(InputScript, BadLinesNameFileAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"soon play", "moves.txt:1: \"soon\" is not a time in seconds"},
        {"# fine\n-1 play", "moves.txt:2: \"-1\" is not a time"},
        {"1", "moves.txt:1: an action is missing"},
        {"1 jump", "moves.txt:1: unknown action \"jump\""},
        {"1 play now", "moves.txt:1: \"play\" takes no arguments"},
        {"1 formation", "moves.txt:1: \"formation\" takes one formation"},
        {"1 formation CIRCLE", "moves.txt:1: unknown formation \"CIRCLE\""},
        {"1 press 10", "moves.txt:1: \"press\" takes a point"},
        {"1 press 10 down", "moves.txt:1: \"down\" is not a number"},
        {"1 sound loud", "moves.txt:1: \"sound\" takes nothing (to switch), on or off"},
        {"1 sound on off", "moves.txt:1: \"sound\" takes nothing"},
        {"1 tap 10", "moves.txt:1: \"tap\" takes a point: tap X Y"},
        {"1 move", "moves.txt:1: \"move\" takes a point"},
        {"1 release 3 4", "moves.txt:1: \"release\" takes no arguments"},
        {"2 play\n\n1 merge", "moves.txt:3: time 1 comes before the previous action's 2"},
    };
    for (const auto& c : cases) {
        try {
            Parse(c.text);
            // Reached only if the parser throws nothing. Without it, an accepted bad line would
            // pass unnoticed, because the checks sit in the handler.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "wanted \"" << c.message << "\", got: " << e.what();
        }
    }
}

TEST(InputScript, AnUnreadableFileIsNamed) {
    // The inner handler checks the text and throws the error on, so the outer check still sees its
    // type. If nothing is thrown, or another type, the outer check fails.
    EXPECT_THROW(
        {
            try {
                app::LoadInputScript("/nonexistent/moves.txt");
            } catch (const InputScriptError& e) {
                EXPECT_STREQ(e.what(), "/nonexistent/moves.txt: cannot be read");
                throw;
            }
        },
        InputScriptError);
}

TEST(InputScript, AFolderIsNoInputFile) {
    try {
        // On Linux a folder can be opened as a stream and then yields no text, so without a check
        // of its own it could pass for an empty script.
        app::LoadInputScript("/tmp");
        ADD_FAILURE() << "read a folder";
    } catch (const InputScriptError& e) {
        EXPECT_STREQ(e.what(), "/tmp: is a folder, not an input file");
    }
}

TEST(InputScript, ControlBytesOfALineAreEscapedInItsError) {
    // The hex escape ends at the bracket, so the action's name holds one real escape byte. The
    // expected message spells that byte as a backslash, x1b; printed raw, it could make a terminal
    // act on the text.
    std::istringstream in("1 pl\x1b]0;ay\n");
    try {
        app::ParseInputScript(in, "moves.txt");
        ADD_FAILURE() << "accepted";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown action \"pl\\x1b]0;ay\""), std::string::npos)
            << e.what();
    }
}
