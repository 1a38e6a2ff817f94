// The game's sounds follow its events: which events sound, where they sound from, and the
// sound setting kept in the preferences.
#include "game/presentation/GameSounds.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "game/presentation/SoundLoop.h"
#include "game/presentation/SoundSetting.h"
#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"

using namespace game;
using audio_test::RecordingSink;

namespace {

struct Loudness {
    double left = 0.0;
    double right = 0.0;
};

class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        engine.log().SetConsole(false);
        auto sink = std::make_unique<RecordingSink>();
        recorded = sink.get();
        audio.AddSink(std::move(sink));
        // A camera at the origin looking down the road (+z).
        engine.scene().CreateObject("Camera").Add<platform::Camera>();
    }

    // The RMS of each channel over the next `seconds`.
    Loudness Listen(double seconds = 0.25) {
        recorded->samples.clear();
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            sounds.AfterFrame();
            audio.EndFrame(1.0 / 60.0);
        }
        Loudness out;
        const auto& s = recorded->samples;
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            out.left += double(s[i]) * s[i];
            out.right += double(s[i + 1]) * s[i + 1];
        }
        const double frames = std::max<double>(1.0, double(s.size() / 2));
        out.left = std::sqrt(out.left / frames);
        out.right = std::sqrt(out.right / frames);
        return out;
    }

    platform::Engine engine;
    platform::AudioSystem& audio = engine.InstallService(std::make_shared<platform::AudioSystem>());
    RecordingSink* recorded = nullptr;
    GameSounds sounds{engine, audio};
};

constexpr double kHeard = 300.0;  // RMS in 16-bit steps: about -40 dB below full scale

TEST_F(GameSoundsTest, EventsSoundByTheTableAndEventsWithoutARowStaySilent) {
    struct Case {
        const char* event;
        nlohmann::json fields;
        bool heard;
    };
    const Case cases[] = {
        {"gate", {{"bonus", "x3"}, {"amount", 14}}, true},
        {"gate", {{"bonus", "-5"}, {"amount", -5}}, true},
        {"death", {{"who", "enemy"}, {"how", "hit"}}, true},
        {"death", {{"who", "soldier"}, {"how", "front"}}, true},
        // Merges and gates take soldiers away with sounds of their own.
        {"death", {{"who", "soldier"}, {"how", "instant"}}, false},
        // What the obstacles report, heard as soon as they report it.
        {"death", {{"who", "soldier"}, {"how", "wall"}}, true},
        {"death", {{"who", "big"}, {"how", "saw"}}, true},
        {"death", {{"who", "soldier"}, {"how", "barrel"}}, true},
        {"wall", nlohmann::json::object(), true},
        {"barrel", nlohmann::json::object(), true},
        {"recruit", {{"who", "big"}, {"count", 3}}, true},
        {"recruit", {{"who", "soldier"}, {"count", 3}}, false},
        {"state", {{"state", "LEVELCOMPLETE"}}, true},
        {"state", {{"state", "GAMEOVER"}}, true},
        {"chunk", {{"name", "Chunk"}, {"z", 0}, {"length", 10}}, false},
        {"tick", {{"soldiers", 7}}, false},
    };
    for (const Case& c : cases) {
        Listen(1.5);  // the last one rings out
        platform::TraceEvent(c.event, c.fields);
        const Loudness heard = Listen();
        EXPECT_EQ(heard.left > kHeard, c.heard) << c.event << " " << c.fields.dump();
    }
}

TEST_F(GameSoundsTest, ButtonsClickButStateAndFormationChangesAreSilent) {
    // The starting formation, the finish line's forced square and the states it moves through
    // are the game's own doing: no click.
    platform::TraceEvent("formation", {{"formation", "SQUARE"}});
    platform::TraceEvent("state", {{"state", "GAME"}});
    platform::TraceEvent("state", {{"state", "FINAL_RUN"}});
    EXPECT_LT(Listen().left, 1.0);
    // A tap on any button clicks.
    platform::TraceEvent("click", {{"name", "Triangle"}});
    EXPECT_GT(Listen().left, kHeard);
}

TEST_F(GameSoundsTest, AnEventSoundsFromWhereItHappenedRelativeToTheCamera) {
    platform::TraceEvent("death", {{"who", "enemy"}, {"how", "hit"}}, glm::vec3(-8, 0, 10));
    const Loudness left = Listen();
    EXPECT_GT(left.left, 2.0 * left.right);
    Listen(1.0);
    // A position in the fields does as well (a spawn's).
    platform::TraceEvent("wall", {{"position", {8.0, 0.0, 10.0}}});
    const Loudness right = Listen();
    EXPECT_GT(right.right, 2.0 * right.left);
    Listen(1.0);
    // Far away is quieter than near.
    platform::TraceEvent("death", {{"who", "enemy"}, {"how", "hit"}}, glm::vec3(0, 0, 10));
    const double near = Listen().left;
    Listen(1.0);
    platform::TraceEvent("death", {{"who", "enemy"}, {"how", "hit"}}, glm::vec3(0, 0, 60));
    EXPECT_LT(Listen().left, 0.5 * near);
}

TEST_F(GameSoundsTest, ASawWhirrsWhileNearOnOneVoiceAndStopsWhenFarOrGone) {
    auto& saw = engine.scene().CreateObject("Saw");
    saw.transform().SetPosition({3, 0, 2});
    saw.Add<SoundLoop>();  // "SawWhirr", 8 units
    auto& second = engine.scene().CreateObject("Saw (1)");
    second.transform().SetPosition({-4, 0, 5});
    second.Add<SoundLoop>();
    Listen();
    const Loudness near = Listen();
    EXPECT_GT(near.right, kHeard);
    EXPECT_GT(near.right, near.left);  // only the nearer one, on the right, is heard
    EXPECT_EQ(audio.mixer().ActiveVoices(), 1);

    saw.transform().SetPosition({3, 0, 40});
    second.SetActive(false);
    Listen();
    EXPECT_LT(Listen().right, 1.0);

    // A name that is no sound is said once and stays silent.
    saw.transform().SetPosition({1, 0, 1});
    saw.SetActive(false);
    saw.FindComponent<SoundLoop>()->sound = "Whistle";
    saw.SetActive(true);
    Listen();
    EXPECT_LT(Listen().right, 1.0);
}

TEST(SoundSetting, OnUntilChosenKeptInThePreferencesAndAppliedToTheSound) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("sound-setting-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    {
        platform::Engine engine;
        engine.log().SetConsole(false);
        auto& prefs = engine.InstallService(
            std::make_shared<platform::Preferences>(file.string(), &engine.log()));
        auto& audio = engine.InstallService(std::make_shared<platform::AudioSystem>());
        EXPECT_TRUE(IsSoundOn(prefs));
        ApplySoundSetting(engine);
        EXPECT_TRUE(audio.IsEnabled());
        EXPECT_FALSE(ToggleSound(engine));
        EXPECT_FALSE(audio.IsEnabled());
        EXPECT_EQ(prefs.GetInt(kSoundKey), 0);
    }
    {
        // Saved at once: a later run starts silent.
        platform::Engine engine;
        engine.log().SetConsole(false);
        auto& prefs = engine.InstallService(
            std::make_shared<platform::Preferences>(file.string(), &engine.log()));
        auto& audio = engine.InstallService(std::make_shared<platform::AudioSystem>());
        ApplySoundSetting(engine);
        EXPECT_FALSE(audio.IsEnabled());
        SetSoundOn(engine, true);
        EXPECT_TRUE(audio.IsEnabled());
        EXPECT_EQ(prefs.GetInt(kSoundKey), 1);
    }
    std::filesystem::remove(file);
}

}  // namespace
