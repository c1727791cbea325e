#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flow/BlockSpawner.h"
#include "host/ui/Text.h"
#include "support/TestApp.h"

using flow::BlockSpawner;
using testing_support::TestApp;

namespace {

// What the arena holds, and what a test leaves out of it.
struct Parts {
    float startTimer = 3;
    bool chestSpawner = true;
    std::string spawner2 = "Second";
    std::string levels = "Hud/LevelText";
    std::string enemy1 = "t_e1";
    std::string chest = "t_chest";
    std::string extra;  // further objects, each with a leading comma
};

// An arena whose start delay is already over, for tests that begin at the waves.
Parts quick(void (*change)(Parts&) = nullptr) {
    Parts p;
    p.startTimer = 0;
    if (change) change(p);
    return p;
}

const host::Vec3 kOwn{20, 1, 0.5f};
const host::Vec3 kSecond{-20, 2, 3};
const host::Vec3 kDropCentre{3, 10, 7};

// Something the spawner made: its name (E1 ... E6 for Enemy1 ... Enemy6, Chest) and where.
struct Made {
    std::string name;
    host::Vec3 at;
    bool operator==(const Made&) const = default;
};
void PrintTo(const Made& m, std::ostream* os) {
    *os << m.name << " (" << m.at.x << ", " << m.at.y << ", " << m.at.z << ")";
}
using MadeList = std::vector<Made>;

// An endless arena: the spawner at kOwn, its second spawn point at kSecond, the chest drop
// area's centre at kDropCentre, the level text on a canvas, six enemy templates (tagged
// "Enemy", named E1 ... E6) and a chest. Frames of a quarter second keep the clocks exact.
class Arena {
public:
    explicit Arena(const Parts& p = {}, float frameTime = 0.25f) : t(options(frameTime)) {
        for (int i = 1; i <= 6; ++i) {
            std::string n = std::to_string(i);
            t.putTemplate("t_e" + n, R"({"name": "E)" + n + R"(", "tag": "Enemy"})");
        }
        t.putTemplate("t_chest", R"({"name": "Chest", "tag": "Collect_Chest"})");
        std::string scene = R"({"objects": [
          {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "LevelText", "components": [{"type": "Text", "Text": "-"}]}]},
          {"name": "Second", "position": [-20, 2, 3]})";
        if (p.chestSpawner) scene += R"(, {"name": "DropArea", "tag": "Chest_Spawner", "position": [3, 10, 7]})";
        scene += p.extra;
        scene += R"(, {"name": "Spawner", "position": [20, 1, 0.5], "components": [{"type": "BlockSpawner",
            "Enemy1": ")" + p.enemy1 + R"(", "Enemy2": "t_e2", "Enemy3": "t_e3", "Enemy4": "t_e4",
            "Enemy5": "t_e5", "Enemy6": "t_e6", "ChestPrefab": ")" + p.chest + R"(",
            "Spawner2": ")" + p.spawner2 + R"(", "Levels": ")" + p.levels + R"(",
            "StartTimer": )" + std::to_string(p.startTimer) + "}]}]}";
        bool ok = t.loadSceneText(scene);
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        s = t.component<BlockSpawner>("Spawner");
    }

    static TestApp::Options options(float frameTime) {
        TestApp::Options o;
        o.services = true;
        o.frameTime = frameTime;
        return o;
    }

    // Queues the rolls the next releases take, in order.
    void rolls(const std::vector<int>& values) {
        for (int v : values) t.random().pushInt(v);
    }

    // What the spawner made since the last call, in the order it was made.
    MadeList fresh() {
        MadeList out;
        t.app().forEachObject([&](host::Object& o) {
            const std::string& n = o.name();
            bool ours = n == "Chest" || (n.size() == 2 && n[0] == 'E');
            if (ours && seen_.insert(o.id()).second) out.push_back({n, o.transform().position()});
        });
        return out;
    }
    MadeList freshEnemies() {
        MadeList out;
        for (const Made& m : fresh())
            if (m.name != "Chest") out.push_back(m);
        return out;
    }

    void clearEnemies() {
        for (host::Object* e : t.app().findAllWithTag("Enemy")) t.app().remove(*e);
    }

    // Steps until a wave begins (the level goes up); the frames it took, or -1.
    int untilWave(int maxFrames = 60) {
        // Before its first frame the spawner has not yet set its level to 1.
        int level = s->wasStarted() ? s->Level : 1;
        for (int f = 1; f <= maxFrames; ++f) {
            t.step();
            if (s->Level != level) return f;
        }
        return -1;
    }
    // From the wave's first frame on to its last release.
    void finishWave() {
        for (int f = 0; f < 20 && s->ToSpawn > 0; ++f) t.step();
    }
    // Clears the arena, waits for the next wave and lets it release everything; what the
    // wave made.
    MadeList nextWave() {
        fresh();
        clearEnemies();
        EXPECT_NE(untilWave(), -1) << "no wave after level " << s->Level;
        finishWave();
        return fresh();
    }

    // The spawner's log lines ("LevelM: ..." and "Dec...") since the last call.
    std::vector<std::string> spawnerLines() {
        std::vector<std::string> out;
        const auto& lines = t.log().lines();
        for (std::size_t i = readLines_; i < lines.size(); ++i) {
            const std::string& x = lines[i].text;
            if (x.rfind("LevelM: ", 0) == 0 || x.rfind("Dec", 0) == 0) out.push_back(x);
        }
        readLines_ = lines.size();
        return out;
    }
    std::vector<std::string> warnings() {
        std::vector<std::string> out;
        for (const auto& l : t.log().lines())
            if (l.level == host::LogLevel::Warning && l.text.rfind("BlockSpawner", 0) == 0) out.push_back(l.text);
        return out;
    }
    std::string shownLevel() {
        auto* text = t.component<host::Text>("Hud/LevelText");
        return text ? text->text() : "(no text)";
    }

    TestApp t;
    BlockSpawner* s = nullptr;

private:
    std::set<std::uint64_t> seen_;
    std::size_t readLines_ = 0;
};

std::vector<std::string> names(const MadeList& made) {
    std::vector<std::string> out;
    for (const Made& m : made) out.push_back(m.name);
    return out;
}

}  // namespace

TEST(BlockSpawner, TheFirstWaveComesAfterTheStartDelayAndTheGapAndReleasesOneAFrame) {
    for (float dt : {0.5f, 0.25f, 0.125f}) {
        SCOPED_TRACE(testing::Message() << "frame time " << dt);
        Arena a({}, dt);
        a.rolls({1, 3});
        a.t.random().pushFloat(0);
        a.t.random().pushFloat(0);
        // 3 s of delay, one frame to see that it ran out, then 1 s of gap until the
        // timer is below 0.
        const int delayFrames = static_cast<int>(3 / dt);
        const int waveFrame = delayFrames + 1 + static_cast<int>(1 / dt);
        for (int f = 1; f <= waveFrame; ++f) {
            a.t.step();
            ASSERT_EQ(a.s->CanStart, f > delayFrames) << "frame " << f;
            ASSERT_EQ(a.shownLevel(), f > delayFrames ? "Level 0" : "-") << "frame " << f;
            if (f < waveFrame) {
                ASSERT_EQ(a.s->Level, 1) << "frame " << f;
                ASSERT_TRUE(a.fresh().empty()) << "frame " << f;
            }
        }
        EXPECT_EQ(a.s->Level, 2);
        EXPECT_EQ(a.s->Timer, 5);
        // The chest and the first release, at the second spawn point.
        EXPECT_EQ(a.fresh(), (MadeList{{"Chest", {3, 10, 0}}, {"E1", kSecond}}));
        a.t.step();
        EXPECT_EQ(a.fresh(), (MadeList{{"E2", kOwn}}));
        EXPECT_EQ(a.s->ToSpawn, 0);
        a.t.step(4);
        EXPECT_TRUE(a.fresh().empty());
        EXPECT_EQ(a.s->Level, 2);
    }
}

TEST(BlockSpawner, ReleasesPerWaveGrowWithTheRootOfTheLevelAndHalvesGoToEven) {
    struct Case {
        int level;
        int releases;
    };
    // (root + 3) / 2: 4 gives 2.5, 16 gives 3.5, 36 4.5, 64 5.5, 100 6.5, 144 7.5, 196 8.5.
    // A level below zero (only ever set from outside) has no root: a wave with no releases.
    const Case cases[] = {{2, 2},  {4, 2},  {5, 3},   {15, 3},  {16, 4},  {36, 4},  {37, 5},
                          {63, 5}, {64, 6}, {100, 6}, {101, 7}, {144, 8}, {196, 8}, {-3, 0}};
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        Arena a(quick());
        a.t.step();
        a.s->Level = c.level - 1;
        a.s->Timer = 0;
        a.spawnerLines();
        a.t.step();
        ASSERT_EQ(a.s->Level, c.level);
        a.t.step(11);
        int releases = 0;
        for (const std::string& line : a.spawnerLines()) releases += line.rfind("Dec", 0) == 0;
        EXPECT_EQ(releases, c.releases);
        EXPECT_EQ(a.s->ToSpawn, 0);
    }
}

TEST(BlockSpawner, EachRollReleasesItsKindAtEitherSpawnPoint) {
    struct Case {
        int dec;
        const char* atSecond;  // "" for nothing
        const char* atOwn;
    };
    const Case cases[] = {{0, "", ""},       {1, "E1", "E1"}, {2, "E1", "E1"}, {3, "E2", "E2"},  {4, "E2", "E2"},
                          {5, "E3", "E3"},   {6, "E3", "E3"}, {7, "E4", "E4"}, {8, "E4", "E4"},  {9, "E5", "E5"},
                          {10, "E5", "E5"},  {11, "", "E6"},  {12, "", "E6"},  {13, "", ""}};
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "roll " << c.dec);
        Arena a(quick());
        a.rolls({c.dec, c.dec});
        ASSERT_NE(a.untilWave(), -1);
        MadeList first = a.freshEnemies();
        a.t.step();
        MadeList second = a.freshEnemies();
        EXPECT_EQ(first, (*c.atSecond ? MadeList{{c.atSecond, kSecond}} : MadeList{}));
        EXPECT_EQ(second, (*c.atOwn ? MadeList{{c.atOwn, kOwn}} : MadeList{}));
        // Made or not, both releases are spent and the spawn point moved on twice.
        EXPECT_EQ(a.s->ToSpawn, 0);
        EXPECT_FALSE(a.s->Switch);
        std::string dec = "Dec" + std::to_string(c.dec);
        EXPECT_EQ(a.t.log().count(dec), 2u);
    }
}

TEST(BlockSpawner, EnemiesAlreadyInTheArenaHoldTheFirstWaveUntilTheyAreGone) {
    Parts p;
    p.extra = R"(, {"name": "Stray", "tag": "Enemy"})";
    Arena a(p);
    a.rolls({1, 3});
    a.t.step(40);  // 10 s: well past the delay and the gap
    EXPECT_EQ(a.s->Level, 1);
    EXPECT_LT(a.s->Timer, 0);
    EXPECT_TRUE(a.fresh().empty());
    EXPECT_EQ(a.shownLevel(), "Level 0");

    // Gone at the end of the frame it is removed in; the wave follows at once.
    a.t.app().remove(*a.t.path("Stray"));
    EXPECT_NE(a.untilWave(2), -1);
    EXPECT_EQ(names(a.fresh()), (std::vector<std::string>{"Chest", "E1"}));
}

TEST(BlockSpawner, LevelsSixToTenRepeatTheLastRollOfLevelFive) {
    struct Case {
        std::vector<int> rollsAtFive;
        const char* repeated;
    };
    for (const Case& c : {Case{{6, 5, 4}, "E2"}, Case{{3, 4, 6}, "E3"}}) {
        SCOPED_TRACE(c.repeated);
        Arena a(quick());
        a.t.step();
        a.s->Level = 4;
        a.s->Timer = 0;
        a.rolls(c.rollsAtFive);
        a.t.step();
        ASSERT_EQ(a.s->Level, 5);
        a.finishWave();
        // A roll left in the queue: none may be taken before level 11.
        a.rolls({9});
        for (int level = 6; level <= 10; ++level) {
            MadeList wave = a.nextWave();
            ASSERT_EQ(a.s->Level, level);
            EXPECT_EQ(names(wave), (std::vector<std::string>{"Chest", c.repeated, c.repeated, c.repeated}))
                << "level " << level;
            EXPECT_EQ(a.t.random().queuedInts(), 1u) << "level " << level;
        }
        MadeList eleven = a.nextWave();
        ASSERT_GE(eleven.size(), 2u);
        EXPECT_EQ(eleven[1].name, "E5") << "level 11 rolls again";
    }
}

TEST(BlockSpawner, AWaveThatReleasesNothingIsFollowedFiveSecondsAfterItBegan) {
    struct Case {
        const char* what;
        std::vector<int> rolls;
        bool empty;  // the wave left no enemy
    };
    const Case cases[] = {
        {"0 at both points", {0, 0}, true},
        {"13 at both points", {13, 13}, true},
        {"11 at the second point, 0 at its own", {11, 0}, true},
        {"an enemy that stays", {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a(quick());
        a.rolls(c.rolls);
        ASSERT_NE(a.untilWave(), -1);
        a.t.step(19);
        EXPECT_EQ(a.freshEnemies().empty(), c.empty);
        EXPECT_EQ(a.s->ToSpawn, 0);
        // 20 frames of a quarter second bring the gap of 5 to 0; the next frame takes it below.
        a.t.step();
        EXPECT_EQ(a.s->Level, 2);
        a.t.step();
        EXPECT_EQ(a.s->Level, c.empty ? 3 : 2);
    }
}

TEST(BlockSpawner, TheChestLandsWhereTheDrawsSayWithinTheDropArea) {
    struct Case {
        float dx, dy;
    };
    for (Case c : {Case{-8, 0}, Case{8, 5}, Case{-2.5f, 1.25f}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        Arena a(quick());
        a.t.random().pushFloat(c.dx);
        a.t.random().pushFloat(c.dy);
        ASSERT_NE(a.untilWave(), -1);
        MadeList made = a.fresh();
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made[0], (Made{"Chest", {kDropCentre.x + c.dx, kDropCentre.y + c.dy, 0}}));
    }
}

TEST(BlockSpawner, EveryWaveDropsExactlyOneChestInTheDropArea) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Arena a(quick());
        a.t.random().reseed(seed);
        for (int wave = 1; wave <= 12; ++wave) {
            MadeList made = a.nextWave();
            int chests = 0;
            for (const Made& m : made) {
                if (m.name != "Chest") continue;
                ++chests;
                EXPECT_GE(m.at.x, kDropCentre.x - 8);
                EXPECT_LE(m.at.x, kDropCentre.x + 8);
                EXPECT_GE(m.at.y, kDropCentre.y);
                EXPECT_LE(m.at.y, kDropCentre.y + 5);
                EXPECT_EQ(m.at.z, 0);
            }
            EXPECT_EQ(chests, 1) << "wave " << wave;
            // Chests nobody picked up stay.
            EXPECT_EQ(a.t.named("Chest").size(), static_cast<std::size_t>(wave));
        }
    }
}

TEST(BlockSpawner, TheShownLevelAndLevelTCatchUpAFrameAfterTheWaveBegins) {
    Arena a;
    a.t.step();
    // Published from the first frame, while the start delay still runs and nothing is shown.
    EXPECT_EQ(BlockSpawner::LevelT, 1);
    EXPECT_EQ(a.shownLevel(), "-");
    ASSERT_NE(a.untilWave(), -1);
    EXPECT_EQ(a.s->Level, 2);
    EXPECT_EQ(BlockSpawner::LevelT, 1);
    EXPECT_EQ(a.shownLevel(), "Level 0");
    a.t.step();
    EXPECT_EQ(BlockSpawner::LevelT, 2);
    EXPECT_EQ(a.shownLevel(), "Level 1");
}

TEST(BlockSpawner, LogsLevelMAFrameLateAndEachRoll) {
    Arena a(quick());
    a.rolls({3, 3});
    ASSERT_NE(a.untilWave(), -1);
    const std::size_t frames = a.t.app().frameCount();
    std::vector<std::string> lines = a.spawnerLines();
    ASSERT_EQ(lines.size(), frames + 1);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"LevelM: 0", "Dec3"}));
    a.t.step();
    EXPECT_EQ(a.spawnerLines(), (std::vector<std::string>{"LevelM: 0", "Dec3"}));
    // Whole-number division, written in the frame after it was worked out.
    a.s->Level = 14;
    a.t.step();
    EXPECT_EQ(a.spawnerLines(), (std::vector<std::string>{"LevelM: 0"}));
    a.t.step();
    EXPECT_EQ(a.spawnerLines(), (std::vector<std::string>{"LevelM: 2"}));
}

TEST(BlockSpawner, AMissingPieceSkipsItsStepLogsOnceAndTheWavesGoOn) {
    struct Case {
        const char* what;
        Parts parts;
        bool removeSecondAfterStart;
        const char* warning;  // "" for none
        std::vector<std::string> enemies;
        int chests;
    };
    const std::vector<std::string> all = {"E1", "E1", "E2", "E3", "E2", "E3"};
    const Case cases[] = {
        {"a complete arena", quick(), false, "", all, 3},
        {"no chest spawn point", quick([](Parts& p) { p.chestSpawner = false; }), false,
         "BlockSpawner: no object tagged \"Chest_Spawner\"; waves drop no chest", all, 0},
        {"no chest template", quick([](Parts& p) { p.chest = ""; }), false,
         "BlockSpawner: ChestPrefab is not set; waves drop no chest", all, 0},
        {"no second spawn point", quick([](Parts& p) { p.spawner2 = ""; }), false,
         "BlockSpawner: Spawner2 is missing; its releases make nothing", {"E1", "E3", "E3"}, 3},
        {"the second spawn point removed", quick(), true,
         "BlockSpawner: Spawner2 is missing; its releases make nothing", {"E1", "E3", "E3"}, 3},
        {"no level text", quick([](Parts& p) { p.levels = ""; }), false,
         "BlockSpawner: the Levels text is not set; the level is not shown", all, 3},
        {"no first enemy template", quick([](Parts& p) { p.enemy1 = ""; }), false,
         "BlockSpawner: Enemy1 is not set; its releases make nothing", {"E2", "E3", "E2", "E3"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a(c.parts);
        // Level 2: Enemy1 at both points; levels 3 and 4: Enemy2 at the second, Enemy3 at its own.
        a.rolls({1, 1, 3, 5, 4, 6});
        a.t.step();
        if (c.removeSecondAfterStart) a.t.app().remove(*a.t.path("Second"));
        std::vector<std::string> enemies;
        int chests = 0;
        for (int wave = 0; wave < 3; ++wave)
            for (const Made& m : a.nextWave()) {
                if (m.name == "Chest")
                    ++chests;
                else
                    enemies.push_back(m.name);
            }
        EXPECT_EQ(a.s->Level, 4);
        EXPECT_EQ(enemies, c.enemies);
        EXPECT_EQ(chests, c.chests);
        EXPECT_EQ(a.warnings(), *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
        EXPECT_TRUE(a.t.errors().empty()) << testing::PrintToString(a.t.errors());
    }
}
