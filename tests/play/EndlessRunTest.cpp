#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "host/store/Store.h"
#include "support/RunProgram.h"
#include "support/StoreTestSupport.h"
#include "support/TestApp.h"

namespace {

// The script survives the first waves of the courtyard and then lets the gate's enemies
// bring the player down at level 5, well inside the run's minute.
constexpr int kLevelTheScriptReaches = 5;

struct Outcome {
    int exitCode = -1;
    std::string output;
    std::optional<int> highscore;
};

// The whole program, as a player runs it: headless, a fixed frame time and seed, straight
// into the first arena with the fixture's keys; then the profile as it lies on disk.
Outcome runTheArena(const std::string& dataDir) {
    auto r = testing_support::runProgram("--headless --dt 0.0166667 --frames 3600 --seed 5 --scene Endless --data-dir " +
                                         dataDir + " --script " + std::string(POCKET_TEST_FIXTURES) +
                                         "/play/EndlessRun.script");
    Outcome o{r.exitCode, r.output, std::nullopt};
    std::string error;
    auto rows = testing_support::readProfileFile(dataDir + "/profile.db", &error);
    if (!rows) {
        o.output += "\nprofile: " + error;
        return o;
    }
    auto h = rows->find("Highscore");
    if (h != rows->end())
        if (const auto* v = std::get_if<int>(&h->second)) o.highscore = *v;
    return o;
}

// A returning player's profile: the values a new one starts with, a finished first run,
// and the given high score.
void storeReturningProfile(const std::string& dataDir, int highscore) {
    testing_support::TestApp t(testing_support::storeAppOptions(dataDir));
    host::Store& s = *t.app().service<host::Store>();
    s.setInt("Fnish", 0);
    s.setFloat("Ammo", 10);
    s.setFloat("Coin", 100);
    s.setInt("Gun3", 1);
    s.setInt("Gun4", 1);
    s.setInt("Highscore", highscore);
    s.commit();
}

}  // namespace

struct StoredScore {
    const char* what;
    std::optional<int> stored;  // none: a new player
    int expected;
};

void PrintTo(const StoredScore& s, std::ostream* os) { *os << s.what; }

class EndlessRun : public testing::TestWithParam<StoredScore> {};

// A death above the stored high score leaves the level in the profile after the program has
// quit; one at or below it leaves the stored score alone. (One program run per case, each
// its own test, so they run side by side.)
TEST_P(EndlessRun, TheLevelOfAFatalRunBecomesTheHighScoreOnlyWhenItBeatsTheStoredOne) {
    const StoredScore& c = GetParam();
    std::string dir = testing_support::makeTempFolder();
    if (c.stored) storeReturningProfile(dir, *c.stored);
    Outcome o = runTheArena(dir);
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_EQ(o.highscore, c.expected) << o.output;
    testing_support::removeFolder(dir);
}

INSTANTIATE_TEST_SUITE_P(Profiles, EndlessRun,
                         testing::Values(StoredScore{"NewPlayer", std::nullopt, kLevelTheScriptReaches},
                                         StoredScore{"ReturningBelowIt", 2, kLevelTheScriptReaches},
                                         StoredScore{"ReturningAtIt", kLevelTheScriptReaches, kLevelTheScriptReaches},
                                         StoredScore{"ReturningAboveIt", 50, 50}),
                         [](const testing::TestParamInfo<StoredScore>& i) { return std::string(i.param.what); });
