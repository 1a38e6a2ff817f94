// What the executable plays, read back from --audio-out: silent before play, loud where the
// trace says something happened, the same file for the same seed and script, and silent
// when sound is off (by the "sound" action or the menu's button, also after a relaunch).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/ShippedScene.h"
#include "app/SquadrushRun.h"

using namespace squadrush_test;

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kHeaderBytes = 44;
constexpr double kLoud = 300.0;  // RMS in 16-bit steps, about -40 dB: clearly heard

struct Recording {
    std::vector<std::int16_t> samples;  // interleaved stereo

    double Seconds() const { return static_cast<double>(samples.size()) / 2.0 / kRate; }
    // RMS of both channels over [from, to) seconds.
    double Rms(double from, double to) const {
        const auto first = static_cast<std::size_t>(std::max(0.0, from) * kRate) * 2;
        const auto last = std::min(samples.size(), static_cast<std::size_t>(to * kRate) * 2);
        double sum = 0.0;
        for (std::size_t i = first; i < last; ++i) {
            sum += double(samples[i]) * samples[i];
        }
        return last > first ? std::sqrt(sum / double(last - first)) : 0.0;
    }
    int Peak(double from, double to) const {
        const auto first = static_cast<std::size_t>(from * kRate) * 2;
        const auto last = std::min(samples.size(), static_cast<std::size_t>(to * kRate) * 2);
        int peak = 0;
        for (std::size_t i = first; i < last; ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        return peak;
    }
};

Recording ReadWav(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    Recording recording;
    if (bytes.size() < kHeaderBytes || bytes.compare(0, 4, "RIFF") != 0) {
        ADD_FAILURE() << file << " is no WAV file";
        return recording;
    }
    recording.samples.resize((bytes.size() - kHeaderBytes) / 2);
    std::memcpy(recording.samples.data(), bytes.data() + kHeaderBytes,
                recording.samples.size() * 2);  // little-endian, as the machines we test on
    return recording;
}

double EventTime(const std::vector<nlohmann::json>& lines, const std::string& event,
                 const std::string& field, const std::string& value) {
    for (const auto& line : lines) {
        if (line["event"] == event && line.value(field, "") == value) {
            return line["t"].get<double>();
        }
    }
    ADD_FAILURE() << "no " << event << " " << value << " in the trace";
    return 0.0;
}

struct Played {
    Run run;
    Recording wav;
    std::string bytes;
};

// `prefs` names the preferences file (left out: the run's own); runs that share one are a
// player's relaunches.
Played PlayLevel(const Scratch& scratch, const std::string& name, const std::string& script,
                 const std::string& prefs = "", int seconds = 22) {
    const auto input = scratch.Write(name + ".txt", script);
    const fs::path wav = scratch.path() / (name + ".wav");
    Played played{
        RunSquadrush("--headless --seconds " + std::to_string(seconds) + " --trace --input " +
                         input.string() + " --prefs " +
                         (scratch.path() / ((prefs.empty() ? name : prefs) + ".json")).string() +
                         " --audio-out " + wav.string(),
                     scratch),
        {},
        {}};
    played.wav = ReadWav(wav);
    played.bytes = ReadFile(wav);
    return played;
}

TEST(ExecutableSound, TheRecordingIsSilentBeforePlayAndLoudAtGatesShotsAndTheWin) {
    Scratch scratch;
    const Played played = PlayLevel(scratch, "level", "0.5 play\n");
    ASSERT_EQ(played.run.exitCode, 0) << played.run.err;
    const auto lines = TraceLines(played.run.out);
    const Recording& wav = played.wav;
    // 22 s of frames and the ring-out after them.
    EXPECT_NEAR(wav.Seconds(), 22.0 + 1.5, 0.02);

    const double play = EventTime(lines, "state", "state", "GAME");
    EXPECT_EQ(wav.Peak(0.0, play), 0);
    EXPECT_GT(wav.Rms(play, play + 0.1), kLoud);  // the play button

    // Gates, and deaths on hazards and in the fight ("instant" ones go in merges and gates,
    // which sound themselves).
    int heard = 0;
    for (const auto& line : lines) {
        const bool gate = line["event"] == "gate";
        const bool death = line["event"] == "death" && line["how"] != "instant";
        if (gate || death) {
            const double t = line["t"].get<double>();
            EXPECT_GT(wav.Rms(t, t + 0.3), kLoud) << line.dump();
            ++heard;
        }
    }
    EXPECT_GE(heard, 3);

    // Every second in which bullets were fired sounds.
    long bullets = 0;
    int shootingSeconds = 0;
    for (const auto& tick : Events(lines, "tick")) {
        const long now = tick.value("bullets", 0L);
        const double t = tick["t"].get<double>();
        if (now > bullets) {
            ++shootingSeconds;
            EXPECT_GT(wav.Rms(t - 1.0, t), kLoud) << (now - bullets) << " shots before " << t;
        }
        bullets = now;
    }
    EXPECT_GE(shootingSeconds, 2);

    const double win = EventTime(lines, "state", "state", "LEVELCOMPLETE");
    EXPECT_GT(wav.Rms(win, win + 1.0), 3.0 * kLoud);
    // After the jingle nothing is left to play.
    EXPECT_LT(wav.Rms(wav.Seconds() - 0.1, wav.Seconds()), 1.0);
}

TEST(ExecutableSound, TheSameSeedAndScriptGiveTheSameFileTheSameGameAndSoundOffGivesSilence) {
    Scratch scratch;
    const std::string script = "0.5 play\n3 formation SQUARE_LEFT\n5 merge\n";
    const Played first = PlayLevel(scratch, "first", script);
    const Played second = PlayLevel(scratch, "second", script);
    ASSERT_EQ(first.run.exitCode, 0) << first.run.err;
    ASSERT_FALSE(first.bytes.empty());
    EXPECT_TRUE(first.bytes == second.bytes);
    // Sound changes nothing in the game: the same run without a recording has the same trace.
    const auto input = scratch.Write("silent.txt", script);
    const auto silent = RunSquadrush("--headless --seconds 22 --trace --input " + input.string() +
                                         " --prefs " + (scratch.path() / "silent.json").string(),
                                     scratch);
    EXPECT_EQ(silent.out, first.run.out);

    const Played off = PlayLevel(scratch, "off", "0 sound off\n" + script);
    ASSERT_EQ(off.run.exitCode, 0) << off.run.err;
    EXPECT_EQ(off.bytes.size(), first.bytes.size());
    EXPECT_EQ(off.wav.Peak(0.0, off.wav.Seconds()), 0);
    // Kept for the next run.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(scratch.path() / "off.json"))["SOUND"], 0);
}

TEST(ExecutableSound, TheMenusSoundButtonSwitchesSoundForThisRunAndTheNext) {
    ShippedScene shipped(540, 960);
    const glm::ivec2 at = shipped.TapAt(shipped.soundButton());
    const std::string tap = "0.2 tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
    Scratch scratch;
    auto clicks = [](const Played& played) {
        std::vector<std::string> names;
        for (const auto& line : Events(TraceLines(played.run.out), "click")) {
            names.push_back(line["name"].get<std::string>());
        }
        return names;
    };
    auto stored = [&] {
        return nlohmann::json::parse(ReadFile(scratch.path() / "player.json"))["SOUND"];
    };

    // Off by a tap in the menu: nothing is heard, not even the play button's click.
    const Played off = PlayLevel(scratch, "off", tap + "0.5 play\n", "player", 4);
    ASSERT_EQ(off.run.exitCode, 0) << off.run.err;
    EXPECT_EQ(clicks(off), (std::vector<std::string>{"Sound", "PlayButton"}));
    EXPECT_GT(off.wav.Seconds(), 4.0);
    EXPECT_EQ(off.wav.Peak(0.0, off.wav.Seconds()), 0);
    EXPECT_EQ(stored(), 0);

    // Relaunched, the game starts silent.
    const Played relaunched = PlayLevel(scratch, "relaunched", "0.5 play\n", "player", 4);
    ASSERT_EQ(relaunched.run.exitCode, 0) << relaunched.run.err;
    EXPECT_EQ(relaunched.wav.Peak(0.0, relaunched.wav.Seconds()), 0);

    // Another tap turns it back on, and its own click is heard.
    const Played on = PlayLevel(scratch, "on", tap + "0.5 play\n", "player", 4);
    ASSERT_EQ(on.run.exitCode, 0) << on.run.err;
    const auto lines = TraceLines(on.run.out);
    // A tap clicks before the frame's updates: its sound starts with the frame's block of
    // sound, which began a frame before the frame's time.
    const double click = EventTime(lines, "click", "name", "Sound") - 1.0 / 60.0;
    EXPECT_EQ(on.wav.Peak(0.0, click), 0);
    EXPECT_GT(on.wav.Rms(click, click + 0.05), kLoud);
    const double play = EventTime(lines, "state", "state", "GAME");
    EXPECT_GT(on.wav.Rms(play, play + 0.1), kLoud);
    EXPECT_EQ(stored(), 1);
}

TEST(ExecutableSound, AnAudioFileThatCannotBeWrittenIsABadFlag) {
    Scratch scratch;
    const auto run = RunSquadrush("--headless --frames 1 --audio-out /no/such/dir/a.wav", scratch);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--audio-out /no/such/dir/a.wav"), std::string::npos) << run.err;
}

}  // namespace
