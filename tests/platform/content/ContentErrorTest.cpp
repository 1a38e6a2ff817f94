// Every kind of broken content gives one ContentError whose single line names the file, the
// JSON path and the problem, and leaves nothing of the file behind.
#include "ContentFixture.h"

using namespace platform;
using namespace content_test;

namespace {

// One broken scene and what its error must say. Paths are relative to the content folder, and each
// fragment has to occur somewhere in the message, in any order.
struct Case {
    const char* what;
    std::string scene;                                       // scenes/game.json
    std::vector<std::pair<std::string, std::string>> files;  // further files
    std::vector<std::string> fragments;                      // expected in the message
};

// Wraps the fields in a scene with one object and one Walker, so an error in them is reported
// under /objects/0/components/0. The fields follow a comma and must therefore not be empty.
std::string Walker(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Walker", )" + fields + "}]}]}";
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Case>& Cases() {
    // Two limits apply to large numbers. 1e400 does not fit a double and is reported as the file
    // spells it, while 1e39 fits a double but not a float field and is reported as 1e+39. Whole
    // numbers have a limit too: 3000000000 is above the 2147483647 of a 32-bit int. In the rows
    // with further files, the scene itself is well formed and the fault appears only when its
    // reference is followed; the message then names the file at fault, and for a broken template
    // also the place in the scene that needed it.
    static const std::vector<Case> cases = {
        {"not JSON", R"({"objects": [)", {}, {"scenes/game.json: line 1", "not valid JSON"}},
        {"not an object", "[1]", {}, {"scenes/game.json: expected an object at the top"}},
        {"a template, not a scene", R"({"name": "A"})", {}, {"is not a scene"}},
        {"unknown scene key", R"({"objects": [], "lights": 1})", {}, {": /lights: unknown key"}},
        {"object without name",
         R"({"objects": [{"tag": "x"}]})",
         {},
         {"scenes/game.json: /objects/0: an object needs a \"name\""}},
        {"unknown object key",
         R"({"objects": [{"name": "A", "colour": 1}]})",
         {},
         {": /objects/0/colour: unknown key \"colour\""}},
        {"children not a list",
         R"({"objects": [{"name": "A", "children": {}}]})",
         {},
         {": /objects/0/children: expected a list"}},
        {"unknown component type",
         R"({"objects": [{"name": "A", "components": [{"type": "Flyer"}]}]})",
         {},
         {": /objects/0/components/0/type: unknown component type \"Flyer\""}},
        {"unknown field",
         R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C",
             "components": [{"type": "Marker"}, {"type": "Walker", "stpes": 1}]}]}]})",
         {},
         {": /objects/1/children/0/components/1/stpes: unknown field \"stpes\" of Walker"}},
        {"string for a number",
         Walker(R"("speed": "fast")"),
         {},
         {": /objects/0/components/0/speed: expected a number, got \"fast\""}},
        {"fraction for a whole number",
         Walker(R"("steps": 2.5)"),
         {},
         {"/components/0/steps: expected a whole number, got 2.5"}},
        {"whole number out of range",
         Walker(R"("steps": 3000000000)"),
         {},
         {"/components/0/steps: 3000000000 is out of range"}},
        {"number for a flag", Walker(R"("brave": 1)"), {}, {"/brave: expected true or false"}},
        {"unknown enumeration member",
         Walker(R"("mood": "Happy")"),
         {},
         {"/mood: unknown member \"Happy\" (expected one of Calm, Angry, Sleepy)"}},
        {"enumeration number that is no member",
         Walker(R"("mood": 99)"),
         {},
         {"/mood: 99 is no member (expected one of Calm, Angry, Sleepy)"}},
        {"negative enumeration number", Walker(R"("mood": -1)"), {}, {"/mood: -1 is no member"}},
        {"number too large for a double",
         Walker(R"("label": "x", "speed": 1e400)"),
         {},
         {"scenes/game.json: /objects/0/components/0/speed: number 1e400 is out of range"}},
        {"negative number too large for a double",
         R"({"objects": [{"name": "A", "transform": {"position": [0, -1e400, 0]}}]})",
         {},
         {"scenes/game.json: /objects/0/transform/position/1: number -1e400 is out of range"}},
        {"number beyond the float range",
         Walker(R"("speed": 1e39)"),
         {},
         {"/components/0/speed: 1e+39 is out of range"}},
        {"vector element beyond the float range",
         Walker(R"("offset": [0, -3.5e38, 0])"),
         {},
         {"/components/0/offset/1: -3.5e+38 is out of range"}},
        {"bad list element",
         Walker(R"("numbers": [1, 2, "x"])"),
         {},
         {"/components/0/numbers/2: expected a whole number"}},
        {"short vector", Walker(R"("offset": [1, 2])"), {}, {"/offset: expected [x, y, z]"}},
        {"record not an object",
         Walker(R"("stride": 3)"),
         {},
         {"/stride: expected an object of", "Stride's fields"}},
        {"unknown field of a record",
         Walker(R"("strides": [{"length": 1, "pace": 2}])"),
         {},
         {"/strides/0/pace: unknown field \"pace\" of", "Stride"}},
        {"bad value in a record",
         Walker(R"("stride": {"mood": "Happy"})"),
         {},
         {"/stride/mood: unknown member \"Happy\""}},
        {"bad colour", Walker(R"("tint": "#12345")"), {}, {"/tint: \"#12345\" is not a colour"}},
        {"layer outside the mask",
         Walker(R"("mask": [40])"),
         {},
         {"/mask/0: expected a layer 0-31"}},
        {"bad transform",
         R"({"objects": [{"name": "A", "transform": {"position": [0, "up", 0]}}]})",
         {},
         {": /objects/0/transform/position/1: expected a number"}},
        {"object layer out of range",
         R"({"objects": [{"name": "A", "layer": 32}]})",
         {},
         {": /objects/0/layer: layer 32 is outside 0-31"}},
        {"reference to nothing",
         Walker(R"("buddy": {"ref": "A/Nobody"})"),
         {},
         {"/components/0/buddy: no object \"A/Nobody\" in this file"}},
        {"reference without the component",
         R"({"objects": [{"name": "A", "components": [{"type": "Walker", "leader": {"ref": "B"}}]},
             {"name": "B", "components": [{"type": "Marker"}]}]})",
         {},
         {"/components/0/leader: object \"B\" has no Walker component"}},
        {"reference of the wrong shape",
         Walker(R"("buddy": "A")"),
         {},
         {"/components/0/buddy: expected a reference {\"ref\": \"path\"}"}},
        {"missing template",
         Walker(R"("buddy": {"template": "templates/none"})"),
         {},
         {"/components/0/buddy: no template \"templates/none\""}},
        {"broken template",
         Walker(R"("buddy": {"template": "templates/bad"})"),
         {{"templates/bad.json",
           R"({"name": "Bad", "components": [{"type": "Walker", "speed": "x"}]})"}},
         {"templates/bad.json: /components/0/speed: expected a number", "(needed by ",
          "scenes/game.json: /objects/0/components/0/buddy)"}},
        {"data asset as template",
         Walker(R"("buddy": {"template": "settings/ok"})"),
         {{"settings/ok.json", R"({"type": "Settings"})"}},
         {"settings/ok.json: is a data asset, not a template"}},
        {"missing data asset",
         Walker(R"("settings": {"asset": "settings/none"})"),
         {},
         {"/components/0/settings: no data asset \"settings/none\""}},
        {"data asset of another type",
         Walker(R"("settings": {"asset": "other"})"),
         {{"other.json", R"({"type": "OtherAsset"})"}},
         {"/settings: data asset \"other\" is a OtherAsset, not a Settings"}},
        {"template as data asset",
         Walker(R"("settings": {"asset": "templates/ok"})"),
         {{"templates/ok.json", R"({"name": "Ok"})"}},
         {"is a template, not a data asset"}},
        {"broken data asset",
         Walker(R"("settings": {"asset": "settings/bad"})"),
         {{"settings/bad.json", R"({"type": "Settings", "lives": "many"})"}},
         {"settings/bad.json: /lives: expected a whole number"}},
        {"unknown data asset type",
         Walker(R"("settings": {"asset": "settings/odd"})"),
         {{"settings/odd.json", R"({"type": "Weather"})"}},
         {"settings/odd.json: /type: unknown data asset type \"Weather\""}},
        {"unknown data asset field",
         Walker(R"("settings": {"asset": "settings/odd"})"),
         {{"settings/odd.json", R"({"type": "Settings", "livez": 1})"}},
         {"settings/odd.json: /livez: unknown field \"livez\" of Settings"}},
    };
    return cases;
}

}  // namespace

// Each row gets its own folder and its own ContentResources, so no file or cached template passes
// from one row to the next. The scene, the registry and the engine's templates are shared by all
// rows, so anything a failed load left in them would also be counted in the rows after it.
TEST_F(ContentTest, BrokenContentNamesFileJsonPathAndProblemAndLeavesNothingBehind) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Declared before the resources that read from it, so the folder outlives them at the end
        // of each round.
        TempFolder folder;
        ContentResources content(folder.path(), registry, engine.templates());
        // An output stream does not create missing folders, so the parents are made first. The
        // stream is a temporary and closes at the end of its statement, which puts the text on
        // disk before the scene is loaded.
        auto write = [&](const std::string& path, const std::string& text) {
            std::filesystem::create_directories((folder.path() / path).parent_path());
            std::ofstream(folder.path() / path) << text;
        };
        write("scenes/game.json", c.scene);
        // These must be written before the load, since the scene's references are followed during
        // it.
        for (const auto& [path, text] : c.files) {
            write(path, text);
        }
        const std::string message = ErrorOf([&] { content.LoadScene(scene, "scenes/game"); });
        // An empty message means that nothing was thrown. The test stops here, because the scene
        // would then hold objects and spoil the counts of the later rows.
        ASSERT_FALSE(message.empty()) << "loaded without an error";
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // Comparing fragments leaves the rest of the wording free to change, while the path and
        // the problem stay fixed.
        for (const auto& fragment : c.fragments) {
            EXPECT_NE(message.find(fragment), std::string::npos)
                << "missing \"" << fragment << "\" in: " << message;
        }
        EXPECT_EQ(scene.ObjectCount(), 0u) << message;
        // Templates are built in a place of their own, so the scene's count alone would miss what
        // a broken template left there.
        EXPECT_EQ(engine.templates().ObjectCount(), 0u) << message;
    }
}

// Each level of "children" nests three levels of JSON; past a depth limit the file is refused
// before anything is built, at once and without deep recursion.
TEST_F(ContentTest, ObjectsNestedTooDeeplyAreALoadError) {
    // Builds a chain of objects, each the only child of the one before, with a leaf at the end: a
    // depth of 2 gives N, N and Leaf, so a depth of 200 gives 201 objects. The text is made with
    // loops, so even 50000 levels need no recursion on the test's side.
    auto nested = [](int depth) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) {
            text += R"({"name": "N", "children": [)";
        }
        text += R"({"name": "Leaf"})";
        for (int i = 0; i < depth; ++i) {
            text += "]}";
        }
        return text + "]}";
    };
    Write("scenes/ok.json", nested(200));
    LoadScene("ok");
    EXPECT_EQ(scene.ObjectCount(), 201u);
    // 200 levels load and 300 do not, so the limit lies between them. 50000 levels would need as
    // many nested calls in a reader that went all the way down. Only the start of the path is
    // compared, as it is the same for both depths.
    for (int depth : {300, 50000}) {
        SCOPED_TRACE(depth);
        Write("scenes/deep.json", nested(depth));
        const std::string message = ErrorOf([&] { LoadScene("deep"); });
        EXPECT_NE(message.find("scenes/deep.json: /objects/0/children/0/children/0"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("nested deeper than"), std::string::npos) << message;
    }
    // Lists without any object must meet the depth limit too. The expected path /0/0/0 shows that
    // depth is judged before shape; otherwise the message would be the one for "[1]", that an
    // object is expected at the top.
    Write("scenes/list.json", std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_NE(ErrorOf([&] { LoadScene("list"); }).find("scenes/list.json: /0/0/0"),
              std::string::npos);
}

// Names and values echoed in messages cannot carry control bytes into a terminal or log.
TEST_F(ContentTest, ControlBytesInAMessageAreEscaped) {
    // In a raw string the escapes reach the file as written, and the JSON parser turns them into a
    // real escape byte and a real newline inside the key.
    Write("scenes/odd.json", R"({"objects": [{"name": "A", "co\u001b[2Jlour\n": 1}]})");
    const std::string message = ErrorOf([&] { LoadScene("odd"); });
    // This string is raw as well, so it looks for a backslash followed by x1b, four visible
    // characters, and for a backslash and an n in place of the newline. The next check makes sure
    // that the real byte does not appear elsewhere in the message.
    EXPECT_NE(message.find(R"(unknown key "co\x1b[2Jlour\n")"), std::string::npos) << message;
    EXPECT_EQ(message.find('\x1b'), std::string::npos);
}

// The message gives the path of the file that was looked for, with folder and extension, not just
// the name passed in.
TEST_F(ContentTest, MissingSceneFileIsAContentError) {
    EXPECT_NE(ErrorOf([&] { LoadScene("absent"); }).find("scenes/absent.json: no such scene file"),
              std::string::npos);
}

TEST_F(ContentTest, ABrokenTemplateIsNotCachedHalfBuilt) {
    // The component type and the field are both valid, so the load fails only on the reference,
    // which names a child that the template does not have.
    Write("templates/bad.json", R"({"name": "Bad", "components": [{"type": "Walker",
        "buddy": {"ref": "Bad/None"}}]})");
    // The second attempt must fail just like the first. If the first had left the template in the
    // cache, the second would return it without an error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_NE(ErrorOf([&] { resources->LoadTemplate("templates/bad"); }).find("/buddy"),
                  std::string::npos);
    }
    EXPECT_EQ(engine.templates().ObjectCount(), 0u);
}

TEST_F(ContentTest, EnumerationMembersReadByNameOrNumber) {
    // Counted from 0 in the order Calm, Angry, Sleepy, the number 1 is Angry. Both components sit
    // on the same object, and the checks rely on FindComponents returning them in the order of the
    // file.
    Write("scenes/a.json", R"({"objects": [{"name": "A", "components": [
        {"type": "Walker", "mood": "Sleepy"}, {"type": "Walker", "mood": 1}]}]})");
    LoadScene("a");
    const auto walkers = scene.FindComponents<content_test::Walker>();
    ASSERT_EQ(walkers.size(), 2u);
    EXPECT_EQ(walkers[0]->mood, Mood::Sleepy);
    EXPECT_EQ(walkers[1]->mood, Mood::Angry);
}
