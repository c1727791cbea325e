#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SoundReader.h"
#include "SoundStats.h"
#include "support/RunProgram.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 3600;

// The whole program on the first endless arena as EndlessRunTest plays it (shuriken twice
// a second while the waves come, then up to the gate until the player falls), with its
// final mix captured on the run's own clock through the profile's settings.
sound::Pcm captureTheArena(const std::string& dir, std::string& output) {
    std::string settings = R"({"audio": {"mixCapture": ")";
    settings.append(dir).append(R"(/mix.raw"}})");
    testing_support::writeFile(dir + "/settings.json", settings);
    std::string args = "--headless --dt 0.0166667 --frames ";
    args.append(std::to_string(kFrames)).append(" --seed 5 --scene Endless --data-dir ").append(dir);
    args.append(" --script ").append(POCKET_TEST_FIXTURES).append("/play/EndlessRun.script");
    auto r = testing_support::runProgram(args);
    output = r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    sound::Pcm pcm;
    std::string error;
    EXPECT_TRUE(sound::readPcm16(testing_support::readFile(dir + "/mix.raw"), false, pcm, error)) << error;
    return pcm;
}

sound::SoundStats statsBetween(const sound::Pcm& pcm, double from, double to) {
    auto a = std::min(pcm.samples.size(), static_cast<std::size_t>(from * kRate) * 2);
    auto b = std::min(pcm.samples.size(), static_cast<std::size_t>(to * kRate) * 2);
    std::vector<float> part(pcm.samples.begin() + static_cast<std::ptrdiff_t>(a),
                            pcm.samples.begin() + static_cast<std::ptrdiff_t>(b));
    return sound::measure(part, kRate * 2);
}

}  // namespace

// The busiest stretch of the game's sound, shots, hits, coins, bursts and deaths over the
// arena music at full volumes, comes out without a single clipped sample and below full
// scale; and the effects are still heard over the music rather than squashed under it.
TEST(BusyMix, TheArenaFightAtFullVolumeNeverClips) {
    std::string dir = testing_support::makeTempFolder();
    std::string output;
    sound::Pcm pcm = captureTheArena(dir, output);
    testing_support::removeFolder(dir);
    ASSERT_NEAR(static_cast<double>(pcm.samples.size() / 2), kFrames * 0.0166667 * kRate, 2) << output;

    sound::SoundStats all = sound::measure(pcm.samples, kRate * 2);
    EXPECT_EQ(all.clipped, 0) << all.describe();
    EXPECT_LT(all.peak, 0.99) << all.describe();

    // The music alone before the first shot (the script fires from frame 200), against the
    // seconds of shots and bursting enemies that follow: the effects lift the mix well above
    // the music, which the limiter has not pushed down out of hearing.
    sound::SoundStats music = statsBetween(pcm, 1.0, 3.2);
    sound::SoundStats fight = statsBetween(pcm, 4.0, 7.0);
    EXPECT_GT(music.rms, 0.05) << "the music must be heard: " << music.describe();
    EXPECT_GT(fight.rms, music.rms * 1.1) << "music " << music.describe() << "\nfight " << fight.describe();
    EXPECT_GT(fight.peak, music.peak + 0.15) << "music " << music.describe() << "\nfight " << fight.describe();
}
