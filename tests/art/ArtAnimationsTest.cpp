// The game's animation files: each loads on a player, and the states the game plays by
// name do what their scenes count on (the screen wipe opens and closes, the hit flash
// ends white, effects play once and hold, spins loop).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/draw/AnimationPlayer.h"
#include "host/draw/AnimationSet.h"
#include "host/draw/SpriteRenderer.h"
#include "support/ArtTestSupport.h"

using host::AnimationPlayer;
using host::SpriteRenderer;
using testing_support::gameArtApp;
using testing_support::TestApp;

namespace {

// Builds a one-object scene around each animation file, steps the app in fixed ticks and compares
// what the sprite shows with what is expected. sceneWith() writes the scene as JSON, GameAnimation
// loads it and keeps pointers to the two components, and the tests read picture, colour and play
// state through its accessors. A test has to check loaded() first, because the accessors
// dereference those pointers. play() starts a state and takes one step, so a test reads the start
// of a state one tick in. With a tick of 0.05 s, the durations in the tests are chosen as whole
// numbers of ticks.
constexpr float kFrame = 0.05f;

// Counts from zero, so a stem of "hazards/sword_" with a count of 3 gives sword_0, sword_1 and
// sword_2.
std::vector<std::string> numbered(const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

// `children`: objects below the player's that the animation's tracks name, each with a
// sprite of its own.
std::string sceneWith(const std::string& animation, const std::string& picture,
                      const std::set<std::string>& children = {}) {
    // Gathers the child objects, with a comma only before the second and later ones. An empty set
    // leaves an empty "children" array. Names are pasted in as they are, so they must not hold a
    // quote or a backslash.
    std::string below;
    for (const auto& c : children)
        below += (below.empty() ? "" : ", ") + (R"({"name": ")" + c) + R"(", "components": [{"type": "SpriteRenderer"}]})";
    // A raw literal ends at its first closing bracket followed by a quote. The quote that opens a
    // JSON value is therefore the last character of one piece, and the one that closes it is the
    // first of the next.
    return R"({"objects": [{"name": "Shown", "components": [
        {"type": "SpriteRenderer", "Picture": ")" +
           picture + R"("},
        {"type": "AnimationPlayer", "Animation": ")" +
           animation + R"("}], "children": [)" + below + "]}]}";
}

// One animation file on a sprite of the game's own art, frames of a twentieth of a second.
class GameAnimation {
public:
    GameAnimation(const std::string& file, const std::string& picture, const std::set<std::string>& children = {})
        : t_(gameArtApp(kFrame)) {
        // The scene has to be loaded before the components are looked up. A failed load does not
        // stop the constructor; it only shows through loaded().
        loaded_ = t_.loadSceneText(sceneWith(file, picture, children));
        player_ = t_.component<AnimationPlayer>("Shown");
        sprite_ = t_.component<SpriteRenderer>("Shown");
    }
    // Joins the load result with both pointers, so a scene that loads without one of the
    // components also counts as not loaded.
    bool loaded() const { return loaded_ && player_ && sprite_; }
    TestApp& app() { return t_; }
    AnimationPlayer& player() { return *player_; }
    host::Color color() const { return sprite_->color(); }
    std::string picture() const { return sprite_->picture().name(); }
    // Plays a state and returns what it shows at its start.
    void play(const std::string& state) {
        // A fatal assertion leaves only this function. After an unknown state name the step below
        // is skipped, but the calling test carries on.
        ASSERT_TRUE(player_->play(state)) << testing::PrintToString(t_.errors());
        t_.step();
    }

private:
    TestApp t_;
    bool loaded_ = false;
    AnimationPlayer* player_ = nullptr;
    SpriteRenderer* sprite_ = nullptr;
};

TEST(GameAnimations, EveryFileLoadsAndItsStatesPlayWithoutErrors) {
    std::set<std::string> files;
    // The set sorts the names, so the files are tried in the same order whatever order the
    // directory lists them in.
    for (const auto& e : std::filesystem::directory_iterator(std::string(POCKET_TEST_ASSETS) + "/animations"))
        if (e.path().extension() == ".json") files.insert(e.path().stem().string());
    // Without these known names an empty folder would pass, as the loop over the files would have
    // nothing to check.
    for (const char* needed : {"transition", "player_hit", "shuriken_spin", "impact", "spark"})
        EXPECT_TRUE(files.count(needed)) << "no animations/" << needed << ".json";
    // Each file is loaded twice: first without children to learn which targets its tracks name,
    // then with an object for each of them.
    for (const auto& file : files) {
        // The objects it moves below its own, read off the file, so that a missing one is
        // the file's fault, not the test's.
        std::set<std::string> targets;
        {
            // The probe lives in its own block, so its app is gone before the second one is built.
            GameAnimation probe(file, "player/idle_0");
            ASSERT_TRUE(probe.loaded() && probe.player().animation()) << file;
            for (const auto& state : probe.player().animation()->states)
                for (const auto& track : state.tracks)
                    if (!track.target.empty()) targets.insert(track.target);
        }
        GameAnimation a(file, "player/idle_0", targets);
        ASSERT_TRUE(a.loaded()) << file << ": " << testing::PrintToString(a.app().errors());
        ASSERT_TRUE(a.player().animation()) << file;
        for (const auto& state : a.player().animation()->states) {
            a.play(state.name);
            // Runs 0.2 s, or four ticks, past the end, so that a looping state also goes through
            // its wrap and a single one through its hold.
            a.app().stepSeconds(state.length + 0.2f);
        }
        EXPECT_TRUE(a.app().errors().empty()) << file << ": " << testing::PrintToString(a.app().errors());
    }
}

TEST(GameAnimations, TheTransitionOpensClosesAndRestsOpen) {
    GameAnimation a("transition", "transition/wipe");
    ASSERT_TRUE(a.loaded()) << testing::PrintToString(a.app().errors());
    // No state has been played yet, so this step shows the one the file starts in by itself.
    a.app().step();
    EXPECT_EQ(a.player().stateName(), "default");
    EXPECT_EQ(a.color().a, 0.0f) << "nothing covers the screen by default";

    struct Case {
        const char* state;
        float alphaAtStart, alphaAtEnd;
    } cases[] = {{"In", 1, 0}, {"Out", 0, 1}};
    // Both cases run on one app: "Out" begins from the clear screen that "In" left behind.
    for (const Case& c : cases) {
        a.play(c.state);
        // The tolerance leaves room for the step that play() has already taken.
        EXPECT_NEAR(a.color().a, c.alphaAtStart, 0.05f) << c.state;
        a.app().stepSeconds(0.2f);
        EXPECT_GT(a.color().a, 0.05f) << c.state << ": still part covered mid-way";
        EXPECT_LT(a.color().a, 0.95f) << c.state << ": still part covered mid-way";
        // With the step in play() and the 0.2 s above, this makes 0.6 s in all. A state has to end
        // within that time to pass the next checks, so a longer wipe needs a longer wait here as
        // well as a length within the bounds below.
        a.app().stepSeconds(0.35f);
        EXPECT_EQ(a.color().a, c.alphaAtEnd) << c.state;
        EXPECT_FALSE(a.player().isPlaying()) << c.state << " holds its end";
        float length = a.player().animation()->find(c.state)->length;
        EXPECT_GE(length, 0.3f) << c.state;
        EXPECT_LE(length, 0.8f) << c.state;
    }
}

TEST(GameAnimations, ThePlayersHitFlashesRedAndEndsWhite) {
    GameAnimation a("player_hit", "player/idle_0");
    ASSERT_TRUE(a.loaded()) << testing::PrintToString(a.app().errors());
    a.app().step();
    // White before the flash gives the baseline that the end of the flash has to return to.
    EXPECT_EQ(a.color(), (host::Color{1, 1, 1, 1}));
    a.play("Player_Hit");
    EXPECT_EQ(a.color().r, 1.0f);
    EXPECT_LT(a.color().g, 0.5f);
    EXPECT_LT(a.color().b, 0.5f);
    // Together with the step in play() this is 0.4 s, the longest length accepted below.
    a.app().stepSeconds(0.35f);
    EXPECT_FALSE(a.player().isPlaying());
    EXPECT_EQ(a.color(), (host::Color{1, 1, 1, 1}));
    float length = a.player().animation()->find("Player_Hit")->length;
    EXPECT_GE(length, 0.2f);
    EXPECT_LE(length, 0.4f);
}

TEST(GameAnimations, EffectsPlayOnceAndHoldTheirLastFrameWhileSpinsLoop) {
    struct Case {
        const char* file;
        std::vector<std::string> frames;  // in order, the last one held
        bool loops;
        float shortest = 0.15f, longest = 0.3f;  // seconds, for one that plays once
    } cases[] = {
        {"impact", {"effects/impact_0", "effects/impact_1", "effects/impact_2", "effects/impact_3"}, false},
        {"spark", {"effects/spark_0", "effects/spark_1", "effects/spark_2"}, false},
        {"dust", {"effects/dust_0", "effects/dust_1", "effects/dust_2"}, false},
        {"shuriken_spin", {"projectiles/shuriken_0", "projectiles/shuriken_1"}, true},
        {"paper_lantern", {"dojo/lantern_0", "dojo/lantern_1"}, true},
        {"bullet_impact", numbered("enemy_shots/bullet_impact_", 4), false},
        {"skull_impact", numbered("enemy_shots/skull_impact_", 4), false},
        {"grave_impact", numbered("enemy_shots/grave_impact_", 4), false},
        {"laser_cyan_impact", numbered("enemy_shots/laser_cyan_impact_", 4), false},
        {"laser_magenta_impact", numbered("enemy_shots/laser_magenta_impact_", 4), false},
        {"death_burst", numbered("enemy_shots/death_", 5), false, 0.25f, 0.5f},
        {"death_burst_spirit", numbered("enemy_shots/death_spirit_", 5), false, 0.25f, 0.5f},
        {"skull_spin", {"enemy_shots/skull_0", "enemy_shots/skull_1"}, true},
        {"notice", {"enemy_shots/notice_0", "enemy_shots/notice_1"}, true},
        {"sword_powerup", numbered("hazards/sword_", 3), true},
        {"mover", numbered("hazards/mover_", 3), true},
        {"enemy_turret", {"enemies/turret_idle_0", "enemies/turret_idle_1"}, true},
        {"chest", numbered("pickups/chest_", 3), true},
        {"ammo_pouch", numbered("pickups/pouch_", 3), true},
        {"ammo_cache", numbered("pickups/cache_", 3), true},
        {"chest_burst", numbered("pickups/burst_", 4), false, 0.25f, 0.4f},
    };
    // Rows that give no times use 0.15 to 0.3 s, while the death bursts give 0.25 to 0.5 s. For
    // loops the times are not looked at.
    for (const Case& c : cases) {
        GameAnimation a(c.file, c.frames[0]);
        ASSERT_TRUE(a.loaded()) << c.file << ": " << testing::PrintToString(a.app().errors());
        std::vector<std::string> seen;
        // Nothing is played by name, so this follows the file's starting state. Only changes of
        // picture are recorded: a two-frame loop gives 0, 1, 0 and so on, which soon exceeds its
        // two frames, while an effect that holds its last frame adds nothing more.
        for (int i = 0; i < 40; ++i) {  // two seconds
            a.app().step();
            if (seen.empty() || seen.back() != a.picture()) seen.push_back(a.picture());
        }
        if (c.loops) {
            EXPECT_GT(seen.size(), c.frames.size()) << c.file << " goes round again";
            EXPECT_TRUE(a.player().isPlaying()) << c.file;
        } else {
            EXPECT_EQ(seen, c.frames) << c.file;
            EXPECT_FALSE(a.player().isPlaying()) << c.file;
            float length = a.player().animation()->find(a.player().stateName())->length;
            EXPECT_GE(length, c.shortest) << c.file;
            EXPECT_LE(length, c.longest) << c.file;
        }
        // For loops this is the only check on which pictures appear; their order is not compared.
        for (const auto& name : seen)
            EXPECT_NE(std::find(c.frames.begin(), c.frames.end(), name), c.frames.end()) << c.file << ": " << name;
    }
}

// An enemy's file has the states its class plays by name, and each shows only its own
// kind's frames: another kind's frame slipped in would flash a stranger on screen.
TEST(GameAnimations, EachEnemyPlaysItsOwnFramesInTheStatesItsClassNames) {
    struct Case {
        const char* file;
        const char* kind;
        const char* defaultState;
        std::vector<std::string> states;
    } cases[] = {
        {"enemy_walker", "walker", "Walk", {"Idle", "Walk", "Hit"}},
        {"enemy_hopper", "hopper", "Walk", {"Idle", "Walk", "Crouch", "Jump", "Hit"}},
        {"enemy_gunner", "gunner", "Walk", {"Idle", "Walk", "Aim", "Hit"}},
        {"enemy_thrower", "thrower", "Walk", {"Idle", "Walk", "Throw", "Hit"}},
        {"enemy_shinobi", "shinobi", "Walk", {"Idle", "Walk", "Lunge", "Strike", "Hit"}},
        {"enemy_brute", "brute", "Walk", {"Idle", "Walk", "Charge", "Hit"}},
        {"enemy_turret", "turret", "Idle", {"Idle", "Fire", "Hit"}},
    };
    for (const Case& c : cases) {
        // The closing underscore is part of the prefix, so a kind whose name merely begins the
        // same way does not match.
        std::string own = std::string("enemies/") + c.kind + "_";
        GameAnimation a(c.file, own + "idle_0");
        ASSERT_TRUE(a.loaded()) << c.file << ": " << testing::PrintToString(a.app().errors());
        const host::AnimationSet& set = *a.player().animation();
        EXPECT_EQ(set.defaultState, c.defaultState) << c.file;
        for (const auto& name : c.states) {
            const host::AnimationState* state = set.find(name);
            ASSERT_NE(state, nullptr) << c.file << " has no state " << name;
            // Counts the picture keys, as a state without any would otherwise pass the prefix
            // check unnoticed.
            int pictures = 0;
            for (const auto& track : state->tracks) {
                if (track.property != host::AnimatedProperty::Picture) continue;
                for (const auto& key : track.keys) {
                    ++pictures;
                    // Searching backwards from position 0 can only match at the very start, which
                    // makes this a "starts with" test.
                    EXPECT_EQ(key.picture.name().rfind(own, 0), 0u) << c.file << " " << name << ": " << key.picture.name();
                }
            }
            EXPECT_GT(pictures, 0) << c.file << " " << name;
        }
        for (const char* looping : {"Idle", "Walk"}) {
            const host::AnimationState* state = set.find(looping);
            // The turret has no "Walk", so a missing state is passed over here. States a kind must
            // have were already demanded above.
            if (state) {
                EXPECT_TRUE(state->loop) << c.file << " " << looping;
            }
        }
        if (const host::AnimationState* walk = set.find("Walk")) {
            a.play("Walk");
            std::vector<std::string> seen;
            // Twenty ticks are one second, enough for a full round of a walk no longer than the
            // limit below. Each picture is kept only at its first appearance, so later rounds add
            // nothing, yet the frames must still first appear in order.
            for (int i = 0; i < 20; ++i) {
                a.app().step();
                if (std::find(seen.begin(), seen.end(), a.picture()) == seen.end()) seen.push_back(a.picture());
            }
            EXPECT_EQ(seen, numbered(own + "walk_", 4)) << c.file << ": the walk goes round its four frames";
            EXPECT_LE(walk->length, 1.0f) << c.file;
        }
    }
}

}  // namespace
