#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "player/PlayerController.h"
#include "presentation/PlayerLook.h"
#include "support/GameScenes.h"
#include "support/UiTestSupport.h"

using Pose = presentation::PlayerLook::Pose;
using presentation::PlayerLook;
using testing_support::TestApp;

TEST(PlayerLook, PoseFollowsWhatTheBodyDoes) {
    struct Case {
        bool fallen, grounded, sliding;
        host::Vec2 v;
        Pose pose;
    };
    for (Case c : {Case{false, true, false, {0, 0}, Pose::Idle}, Case{false, true, false, {0.2f, 0}, Pose::Idle},
                   Case{false, true, false, {-5, 0}, Pose::Run}, Case{false, false, false, {0, 8}, Pose::Jump},
                   Case{false, false, false, {3, -2}, Pose::Fall}, Case{false, true, true, {10, 0}, Pose::Slide},
                   Case{false, false, true, {0, -3}, Pose::Slide},
                   // Brought down, whatever the body still does (a knock-back, a fall).
                   Case{true, true, false, {0, 0}, Pose::Dead}, Case{true, false, false, {4, -3}, Pose::Dead},
                   Case{true, true, true, {0, 0}, Pose::Dead}}) {
        EXPECT_EQ(PlayerLook::poseFor(c.fallen, c.grounded, c.sliding, c.v, 0.3f), c.pose) << c.v.x << "," << c.v.y;
    }
}

namespace {

// The game's own player, with the looks its template gives it, on a floor, and an
// on-screen stick it runs by (the keys work the stick too, as in a level).
const char* kLookScene = R"({"objects": [
  {"name": "Floor", "tag": "Obstacle", "position": [0, -0.5], "components": [{"type": "BoxShape", "Size": [60, 1]}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [{"type": "RectLayout", "Anchor": [0.2, 0.8], "Size": [40, 40]},
      {"type": "Stick", "Radius": 10}]}]},
  {"template": "player", "position": [0, 0.5], "set": {"PlayerController": {"_joystick": "Hud/Stick"}}}
]})";

struct Playing {
    TestApp t{testing_support::gameOptions(0.02f)};
    Playing() {
        if (!t.loadSceneText(kLookScene)) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step(20);  // settle on the floor
    }
    host::Object& player() { return *t.path("Player_Obj"); }
    PlayerLook& look() { return *player().get<PlayerLook>(); }
    host::SpriteRenderer& sprite() { return *player().get<host::SpriteRenderer>(); }
    bool turnedLeft() { return player().transform().localScale().x < 0; }

    // Each of these then runs `frames` more frames.
    void hold(const char* key, int frames) {
        t.input().keyDown(key);
        t.step(frames);
    }
    void tap(const char* key, int frames) {
        t.input().keyDown(key);
        t.step();
        t.input().keyUp(key);
        t.step(1 + frames);
    }
    // A thumb holds the stick past its rim on one side (-1 left, 1 right).
    void thumb(float side, int frames) {
        host::Vec2 c = testing_support::centreOf(t, "Hud/Stick");
        testing_support::routerOf(t).pointerDown(1, {c.x + side * 60, c.y});
        t.step(1 + frames);
    }
    void liftThumb(int frames) {
        testing_support::routerOf(t).pointerUp(1, testing_support::centreOf(t, "Hud/Stick"));
        t.step(1 + frames);
    }

    // Which of the look's pictures the sprite shows.
    std::string shown() {
        const host::Picture p = sprite().picture();
        auto in = [&](const std::vector<host::Picture>& frames) {
            return std::find(frames.begin(), frames.end(), p) != frames.end();
        };
        if (in(look().Idle)) return "idle";
        if (in(look().Run)) return "run";
        if (p == look().Jump) return "jump";
        if (p == look().Fall) return "fall";
        if (p == look().Slide) return "slide";
        for (std::size_t i = 0; i < look().Dead.size(); ++i)
            if (p == look().Dead[i]) return "dead " + std::to_string(i);
        return "other: " + p.name();
    }
};

}  // namespace

TEST(PlayerLook, InPlayTheSpriteShowsWhatThePlayerDoesFacingTheWayItRuns) {
    struct Case {
        const char* situation;
        std::function<void(Playing&)> drive;
        bool turnedLeft;  // how the keys left the player itself
        const char* shows;
        bool mirrored;
    };
    const Case cases[] = {
        {"standing", [](Playing& p) { p.t.step(10); }, false, "idle", false},
        {"running right by the keys", [](Playing& p) { p.hold("d", 15); }, false, "run", false},
        // The keys turn the whole player: the picture needs no mirroring of its own.
        {"running left by the keys", [](Playing& p) { p.hold("a", 15); }, true, "run", false},
        {"running left by the stick, facing right", [](Playing& p) { p.thumb(-1, 15); }, false, "run", true},
        {"running right by the stick, turned left by a tap",
         [](Playing& p) { p.tap("a", 20); p.thumb(1, 15); }, true, "run", true},
        {"stopped after running left by the stick",
         [](Playing& p) { p.thumb(-1, 15); p.liftThumb(15); }, false, "idle", true},
        {"rising in a jump", [](Playing& p) { p.tap("w", 3); }, false, "jump", false},
        {"rising in a jump to the left by the stick",
         [](Playing& p) { p.thumb(-1, 0); p.tap("w", 3); }, false, "jump", true},
        // About 0.45 s after the jump: the top is at 0.32 s, the floor again at 0.64 s.
        {"falling from the top of a jump", [](Playing& p) { p.tap("w", 20); }, false, "fall", false},
        {"sliding", [](Playing& p) { p.hold("left shift", 5); }, false, "slide", false},
        {"sliding left by the stick, facing right",
         [](Playing& p) { p.thumb(-1, 0); p.hold("left shift", 5); }, false, "slide", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        Playing p;
        c.drive(p);
        EXPECT_EQ(p.turnedLeft(), c.turnedLeft) << "the player itself turned left";
        EXPECT_EQ(p.shown(), c.shows) << p.sprite().picture().name();
        EXPECT_EQ(p.sprite().flipX(), c.mirrored);
    }
}

TEST(PlayerLook, InPlayTheIdleAndRunFramesTakeTurnsInOrder) {
    // Records the pictures shown over `frames` frames, each once, in order.
    auto shownOver = [](Playing& p, int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            p.t.step();
            const std::string& name = p.sprite().picture().name();
            if (seen.empty() || seen.back() != name) seen.push_back(name);
        }
        return seen;
    };
    auto names = [](const std::vector<host::Picture>& frames, std::size_t from, std::size_t count) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back(frames[(from + i) % frames.size()].name());
        return out;
    };
    Playing p;
    const PlayerLook& look = p.look();
    ASSERT_EQ(look.Idle.size(), 4u);
    ASSERT_EQ(look.Run.size(), 6u);

    // Standing: a new idle frame every 0.2 s, round and round from wherever it was.
    std::vector<std::string> idle = shownOver(p, 60);
    ASSERT_GE(idle.size(), 5u);
    std::size_t first = 0;
    while (first < look.Idle.size() && look.Idle[first].name() != idle.front()) ++first;
    ASSERT_LT(first, look.Idle.size()) << idle.front();
    EXPECT_EQ(std::vector<std::string>(idle.begin(), idle.begin() + 5), names(look.Idle, first, 5));

    // Running starts at the first run frame and moves on every 0.08 s.
    p.t.input().keyDown("d");
    std::vector<std::string> run = shownOver(p, 30);
    ASSERT_GE(run.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(run.begin(), run.begin() + 7), names(look.Run, 0, 7));
}

// Brought down, the player sinks to a knee and then lies still, however the body is still
// moving; a revive stands him up again.
TEST(PlayerLook, AFallenPlayerFallsOnceAndARevivedOneStandsUp) {
    Playing p;
    ASSERT_EQ(p.look().Dead.size(), 2u);
    auto* controller = p.player().get<player::PlayerController>();
    ASSERT_TRUE(controller);
    controller->Health = 0;
    p.t.step();
    EXPECT_EQ(p.shown(), "dead 0");
    p.t.step(15);
    EXPECT_EQ(p.shown(), "dead 1");
    p.t.step(20);  // short of the second after which a level starts again
    EXPECT_EQ(p.shown(), "dead 1") << "the last frame stays";
    player::PlayerController::NoDmgTrue = true;
    p.t.step(2);
    EXPECT_EQ(p.shown(), "idle");
    player::PlayerController::NoDmgTrue = false;
}
