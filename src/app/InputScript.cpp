/*
 * Turns the text of an input script into a list of actions in time order, refusing the script at
 * the first bad line. LoadInputScript opens the file and hands the stream to ParseInputScript,
 * which splits each line into a time, a name and arguments and asks CheckArguments whether they
 * fit. A wrong name or argument is thus reported with its line while parsing, not when the action
 * comes due.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/NumberText.h"
#include "platform/base/Printable.h"
#include "platform/system/NetworkReachability.h"

namespace app {
namespace {

// These spellings have to match the names of game::EFormationType, which the formation action
// looks up when it runs. A new formation also belongs in the message in CheckArguments.
constexpr std::array kFormations = {"SQUARE", "SQUARE_LEFT", "SQUARE_RIGHT", "TRIANGLE", "SPLIT"};

bool ParseDouble(const std::string& text, double& value) {
    return platform::ParseNumber(text, value);
}

// The problem with the arguments of `name`, or "" when they fit.
std::string CheckArguments(const std::string& name, const std::vector<std::string>& args) {
    // An empty result means the count fits. A press with one argument gives: "press" takes a
    // point: press X Y.
    auto count = [&](std::size_t wanted, const std::string& form) -> std::string {
        if (args.size() == wanted) {
            return "";
        }
        return "\"" + name + "\" takes " + (wanted == 0 ? std::string("no arguments") : form);
    };
    if (name == "play" || name == "merge" || name == "next" || name == "retry" ||
        name == "release") {
        return count(0, "");
    }
    if (name == "formation") {
        if (auto problem = count(1, "one formation: formation SQUARE"); !problem.empty()) {
            return problem;
        }
        // The count check above guarantees args[0]. It is a std::string, so the search compares
        // text, not pointers, and case matters: square is refused.
        if (std::find(kFormations.begin(), kFormations.end(), args[0]) == kFormations.end()) {
            return "unknown formation \"" + args[0] +
                   "\" (expected SQUARE, SQUARE_LEFT, SQUARE_RIGHT, TRIANGLE or SPLIT)";
        }
        return "";
    }
    if (name == "sound") {
        // The size is tested before args[0] is read, as no argument at all is allowed here.
        if (args.size() > 1 || (args.size() == 1 && args[0] != "on" && args[0] != "off")) {
            return "\"sound\" takes nothing (to switch), on or off";
        }
        return "";
    }
    if (name == "press" || name == "tap" || name == "move") {
        if (auto problem = count(2, "a point: " + name + " X Y"); !problem.empty()) {
            return problem;
        }
        for (const auto& coordinate : args) {
            double value = 0;
            if (!ParseDouble(coordinate, value)) {
                return "\"" + coordinate + "\" is not a number";
            }
        }
        return "";
    }
    if (name == "network") {
        if (auto problem = count(1, "one state: network offline|wifi|carrier"); !problem.empty()) {
            return problem;
        }
        if (!platform::ParseNetworkReachability(args[0])) {
            return "unknown network state \"" + args[0] + "\" (expected offline, wifi or carrier)";
        }
        return "";
    }
    return "unknown action \"" + name +
           "\" (expected play, formation, merge, next, retry, tap, press, move, release, sound or "
           "network)";
}

}  // namespace

std::vector<platform::InputAction> ParseInputScript(std::istream& in, const std::string& file) {
    std::vector<platform::InputAction> actions;
    std::string line;
    // Blank and comment lines count too, so the number in an error is the line's place in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        // This always throws, so the code after each check can rely on the check having passed.
        auto fail = [&](const std::string& problem) {
            throw InputScriptError(
                platform::Printable(file + ":" + std::to_string(number) + ": " + problem));
        };
        // Cuts at the first # even inside a word, so no argument can contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string timeText;
        if (!(words >> timeText)) {
            continue;  // blank
        }
        platform::InputAction action;
        if (!ParseDouble(timeText, action.time) || action.time < 0) {
            fail("\"" + timeText + "\" is not a time in seconds (expected e.g. \"1.5 play\")");
        }
        if (!(words >> action.name)) {
            fail("an action is missing after the time " + timeText);
        }
        for (std::string word; words >> word;) {
            action.args.push_back(word);
        }
        if (auto problem = CheckArguments(action.name, action.args); !problem.empty()) {
            fail(problem);
        }
        // Equal times pass and keep their order in the file. GameRun::BeforeStep stops at the
        // first action not yet due, so an earlier time behind a later one would run late.
        if (!actions.empty() && action.time < actions.back().time) {
            std::ostringstream previous;
            previous << actions.back().time;
            fail("time " + timeText + " comes before the previous action's " + previous.str());
        }
        actions.push_back(std::move(action));
    }
    return actions;
}

std::vector<platform::InputAction> LoadInputScript(const std::string& file) {
    std::error_code error;
    // Tested first because on some platforms a folder opens as a stream and would then read like
    // an empty script. A path that does not exist gives false here and fails at the open below.
    if (std::filesystem::is_directory(file, error)) {
        throw InputScriptError(platform::Printable(file + ": is a folder, not an input file"));
    }
    std::ifstream in(file);
    if (!in) {
        throw InputScriptError(platform::Printable(file + ": cannot be read"));
    }
    return ParseInputScript(in, file);
}

}  // namespace app
