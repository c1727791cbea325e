// A new player's whole first session, played by the real program from the title on an
// empty data folder (tests/fixtures/play/NewPlayer.script): the tutorial, the name, a first
// endless run for coins and a chest, the chest opened, a weapon bought, the multiplier
// doubled; then the game started again on the same folder, as a player comes back the next
// day.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "host/core/TextFormat.h"
#include "support/RunProgram.h"
#include "support/StoreTestSupport.h"

namespace {

using Profile = std::map<std::string, host::StoredValue>;

const std::string kScript = std::string(POCKET_TEST_FIXTURES) + "/play/NewPlayer.script";

// The scenes the log says were loaded after the title, in order.
std::vector<std::string> scenesLoaded(const std::string& logFile) {
    std::vector<std::string> scenes;
    std::istringstream lines(testing_support::readFile(logFile));
    const std::string mark = "info scene '";
    for (std::string line; std::getline(lines, line);) {
        auto at = line.find(mark);
        if (at == std::string::npos) continue;
        auto from = at + mark.size(), to = line.find('\'', from);
        std::string scene = line.substr(from, to - from);
        if (scene != "Title") scenes.push_back(scene);
    }
    return scenes;
}

std::string text(const Profile& p, const char* key) {
    auto v = p.find(key);
    if (v == p.end()) return "(missing)";
    if (const auto* s = std::get_if<std::string>(&v->second)) return *s;
    if (const auto* i = std::get_if<int>(&v->second)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v->second)) return host::numberText(*f);
    return "(other)";
}

class NewPlayer : public testing::Test {
protected:
    void TearDown() override { testing_support::removeFolder(dir); }

    testing_support::ProgramResult play(const std::string& script, const std::string& log) {
        return testing_support::runProgram("--headless --dt 0.0166667 --frames 3000 --seed 7 --scene Title --data-dir " +
                                           dir + " --script " + script + " --log " + dir + "/" + log);
    }
    Profile profile() {
        std::string error;
        auto rows = testing_support::readProfileFile(dir + "/profile.db", &error);
        EXPECT_TRUE(rows) << error;
        return rows ? *rows : Profile{};
    }

    std::string dir = testing_support::makeTempFolder();
};

}  // namespace

// Every step of the session lands in the profile on disk, and a second start of the game
// neither shows the first-run screens again (a first run would put the coins back to a new
// player's 100) nor loses any of it.
TEST_F(NewPlayer, TheFirstSessionLeavesItsProgressInTheProfileAndARestartKeepsIt) {
    auto first = play(kScript, "first.log");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Where a step missed (a button moved, a jump fell short), the scenes say which.
    EXPECT_EQ(scenesLoaded(dir + "/first.log"),
              (std::vector<std::string>{"Home", "MapSelection", "Endless", "Home", "Endless1", "Home", "Shop", "Home",
                                        "BulletR", "Home"}));
    Profile after = profile();
    struct Expected {
        const char* key;
        const char* value;
        const char* why;
    };
    const Expected expected[] = {
        {"Name", "Kenji", "the name typed at the first start"},
        {"Fnish", "0", "the tutorial was shown"},
        {"Named", "0", "the name entry was shown"},
        {"Coin", "200", "100 to start, +50 for the kappa, +200 from the chest, -150 for the uzi"},
        {"ChestAmount", "0", "the wave's chest picked up and opened"},
        {"Gun2", "1", "the uzi bought"},
        {"MultiplerBullet", "2", "doubled"},
        {"Ammo", "0", "10 to start, fired and picked up to 25, pressed up to 100, paid for the doubling"},
    };
    for (const Expected& e : expected) EXPECT_EQ(text(after, e.key), e.value) << e.key << ": " << e.why;

    testing_support::writeFile(dir + "/again.script", "20 key down space\n21 key up space\n120 quit\n");
    auto second = play(dir + "/again.script", "second.log");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(scenesLoaded(dir + "/second.log"), std::vector<std::string>{"Home"});
    Profile again = profile();
    for (const auto& [key, value] : after) {
        EXPECT_EQ(text(again, key.c_str()), text(after, key.c_str())) << key;
    }
    EXPECT_EQ(again.size(), after.size());
}
