/*
 * Takes music from pattern text to samples: parseSong fills a Song, renderSong turns it into one
 * loop, and the length, peak and silence of the result are checked. The small songs share kHeader,
 * whose tempo and rate make a step exactly 1000 samples, so a sample index tells its step. The
 * game's own patterns are compared with the Ogg files built from them, so those must be generated
 * first. Broken texts must be refused with a message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Sequencer.h"
#include "SoundStats.h"
#include "host/audio/SoundFileInfo.h"
#include "support/AudioTestSupport.h"

namespace {

// A failed parse is reported but does not stop the test, since the fatal ASSERT macros cannot be
// used in a function that returns a value.
sound::Song parsed(const std::string& text) {
    sound::Song song;
    std::string err;
    EXPECT_TRUE(sound::parseSong(text, "test.pattern", song, err)) << err;
    return song;
}

const char* kHeader = R"(tempo = 120
steps_per_beat = 4
sample_rate = 8000
[voice lead]
wave = square
attack = 0.002
decay = 0.02
release = 0.02
[voice drums]
wave = drums
)";

}  // namespace

// 120 beats a minute in sixteenths is 8 steps a second: the order a b a of 16-step
// patterns is 48 steps, exactly 6 s, whatever the notes do.
TEST(Sequencer, ALoopLastsEveryStepOfItsOrder) {
    sound::Song song = parsed(std::string(kHeader) + R"(
[pattern a]
lead  = C4 . E4 . G4 . . . | C5 . . . - . . .
drums = k . h . s . h . | k . h . s . h h
[pattern b]
lead  = A4 . . . . . . . | G4 . . . . . . .
lead  = - . . . . . . . | - . . . . . . .
[song]
order = a b
order = a
)");
    // The second order line adds to the first: a, b, a, which is 16 + 32 + 16 steps.
    ASSERT_EQ(song.order.size(), 3u);
    EXPECT_EQ(song.patterns[1].steps, 32);  // two lines of one voice make one longer pattern
    EXPECT_EQ(song.totalSteps(), 64);
    auto s = sound::renderSong(song);
    EXPECT_EQ(s.size(), 64u * 1000u);  // 8 s at 8000 Hz
    sound::SoundStats st = sound::measure(s, 8000);
    EXPECT_NEAR(st.peak, 0.8, 1e-6);
    EXPECT_EQ(st.clipped, 0);
}

TEST(Sequencer, NotesSoundFromTheirStepAndTailsWrapIntoTheStart) {
    sound::Song quiet = parsed(std::string(kHeader) + R"(
[pattern p]
lead = - - - - - - - - C5 . - - - - - -
[song]
order = p
)");
    auto s = sound::renderSong(quiet);
    ASSERT_EQ(s.size(), 16000u);
    std::size_t first = 0;
    while (first < s.size() && s[first] == 0.0f) ++first;
    // Dividing by 100 leaves room for a wave that starts from zero: 8000 to 8099 passes. A silent
    // loop would give 160 and fail.
    EXPECT_EQ(first / 100, 8000u / 100);  // the ninth step starts at 1 s
    EXPECT_EQ(s[100], 0.0f);

    // C4 is on the last of 16 steps, from sample 15000, and its release of 0.5 s is 4000 samples,
    // so it runs past the end. The loop must stay 16000 long all the same.
    sound::Song ringing = parsed(std::string(kHeader) + R"(
[voice pad]
wave = triangle
release = 0.5
[pattern p]
pad = - - - - - - - - - - - - - - - C4
[song]
order = p
)");
    auto r = sound::renderSong(ringing);
    ASSERT_EQ(r.size(), 16000u);
    float start = 0;
    for (std::size_t i = 0; i < 800; ++i) start = std::max(start, std::abs(r[i]));
    EXPECT_GT(start, 0.01f);  // the last note's release goes on at the top of the loop
}

// Every loop of the game: its length is its steps at its tempo, and the Ogg file the build
// made from it holds exactly that many samples.
TEST(Sequencer, TheGamesMusicLoopsAreBuiltToTheirLength) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(POCKET_TEST_ASSETS) + "/music"))
        if (e.path().extension() == ".pattern") names.push_back(e.path().stem().string());
    // Without this an empty folder would pass, as the loop below would have nothing to check.
    for (const char* needed : {"menu", "level"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    for (const std::string& name : names) {
        std::string file = std::string(POCKET_TEST_ASSETS) + "/music/" + name + ".pattern";
        sound::Song song;
        std::string err;
        ASSERT_TRUE(sound::parseSong(testing_support::readWholeText(file), file, song, err)) << err;
        double seconds = song.totalSteps() * 60.0 / (song.tempo * song.stepsPerBeat);
        EXPECT_GT(seconds, 15.0) << name;
        EXPECT_LT(seconds, 60.0) << name;
        // The whole length is rounded once, not step by step. At tempo 130, 4 steps a beat and
        // 44100 Hz a step is 5088.46 samples: 16 steps make 81415, not 16 * 5088 = 81408.
        EXPECT_EQ(song.loopSamples(), static_cast<std::size_t>(std::llround(seconds * song.sampleRate))) << name;

        std::string built = testing_support::readWholeText(std::string(POCKET_GENERATED_ASSETS) + "/music/" + name + ".ogg");
        host::SoundFileInfo info;
        ASSERT_TRUE(host::inspectSoundFile(built, info, err)) << name << ".ogg: " << err;
        EXPECT_EQ(info.format, host::SoundFormat::OggVorbis);
        EXPECT_EQ(info.frames, static_cast<std::int64_t>(song.loopSamples())) << name;
    }
}

TEST(Sequencer, NoteNames) {
    struct Case {
        const char* token;
        int number;
    };
    // A valid name gives its MIDI number, 12 * (octave + 1) plus the semitone: G#8 is 12 * 9 + 8 =
    // 116.
    for (auto c : {Case{"A4", 69}, Case{"C4", 60}, Case{"C#4", 61}, Case{"Db4", 61}, Case{"B3", 59}, Case{"C0", 12},
                   Case{"G#8", 116}, Case{"H4", -1}, Case{"C", -1}, Case{"C9", -1}, Case{"c4", -1}, Case{"C#", -1}})
        EXPECT_EQ(sound::noteNumber(c.token), c.number) << c.token;
}

struct BadSong {
    const char* what;
    const char* body;
    const char* message;
};
// GoogleTest finds this through the argument's namespace, so it must stay beside BadSong; it names
// a failing case by its words.
void PrintTo(const BadSong& b, std::ostream* os) { *os << b.what; }

class BadSongs : public testing::TestWithParam<BadSong> {};

TEST_P(BadSongs, SayWhereAndWhy) {
    sound::Song song;
    std::string err;
    EXPECT_FALSE(sound::parseSong(std::string(kHeader) + GetParam().body, "tune.pattern", song, err));
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

// kHeader takes lines 1-10, so the body starts on line 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSongs,
    testing::Values(
        BadSong{"steps differ", "[pattern p]\nlead = C4 . . .\ndrums = k . h\n[song]\norder = p\n",
                "tune.pattern:13: voice \"drums\" has 3 steps in pattern \"p\", the others have 4"},
        BadSong{"not a note", "[pattern p]\nlead = C4 X4 . .\n", "tune.pattern:12: \"X4\" is not a note"},
        BadSong{"drum on a tone voice", "[pattern p]\nlead = k . . .\n", "tune.pattern:12: \"k\" is not a note"},
        BadSong{"note on the drums", "[pattern p]\ndrums = C4 . . .\n", "tune.pattern:12: \"C4\" is not a drum"},
        BadSong{"unknown voice", "[pattern p]\nbass = C2 . . .\n", "tune.pattern:12: no voice \"bass\""},
        BadSong{"unknown pattern", "[pattern p]\nlead = C4\n[song]\norder = p q\n",
                "tune.pattern:14: the order names pattern \"q\""},
        BadSong{"no order", "[pattern p]\nlead = C4\n", "tune.pattern: no [song] order"},
        BadSong{"voice twice", "[voice lead]\n", "tune.pattern:11: voice \"lead\" is defined twice"},
        BadSong{"unknown song key", "[song]\nrepeat = 2\n", "tune.pattern:12: unknown key \"repeat\" in [song]"},
        BadSong{"unknown section", "[chorus]\n", "tune.pattern:11: unknown section [chorus]"}));
