/*
 * Runs EnemyBulletCont in whole frames of a small scene and checks what it sees, launches and
 * shows. A Stage gathers field text, positions and further objects; Arena turns it into scene
 * text, loads it into a TestApp and looks the results up again after the steps. Shots and lunges
 * are measured as velocity times mass, rays through the debug lines, the tint through the sprite's
 * material colour. An attack rests on the sight of the frame before, so a test that expects one
 * steps at least once for the look and once more for the attack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyBulletCont.h"
#include "host/data/SceneData.h"
#include "host/draw/SpriteRenderer.h"
#include "host/physics/Body.h"
#include "support/TestApp.h"

using enemies::EnemyBulletCont;
using host::Vec2;
using host::Vec3;
using testing_support::TestApp;

namespace {

// Counts, in its late hook, the frames in which a ray was cast (the physics draws every
// ray while the overlay is on, and the lines last until the frame ends).
class RayWitness : public host::Behaviour {
public:
    int framesWithRays = 0;
    static void describe(host::Fields<RayWitness>&) {}
    void lateUpdate() override {
        if (!app().debugLines().lines().empty()) ++framesWithRays;
    }
};

// Projectiles that touch nothing, so that velocity x mass after the frame that made them
// is exactly the impulse they were given.
const char* const kShotNames[] = {"Aimed", "Skull", "GraveL", "GraveR", "Laser", "Variant"};
// The mass written here has to equal kShotMass, and gravity is off so that the frame which
// launches a shot adds nothing else to its velocity; otherwise impulseOf would give wrong figures.
std::string shotTemplate(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Body", "Mass": 2, "GravityScale": 0}]})";
}
constexpr float kShotMass = 2;
// Has to equal the Shooter's "Mass" in Arena, as lungeImpulse turns the body's velocity back into
// an impulse with it.
constexpr float kEnemyMass = 10;

std::string vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// What an Arena is built from. The setters return the Stage itself, so a test can chain them on a
// temporary; Arena reads it in its constructor only and keeps no reference. With the default
// places the player is 5 away in direction (0.6, 0.8), which makes a force of 5 an impulse of (3,
// 4).
struct Stage {
    explicit Stage(std::string f) : fields(std::move(f)) {}
    Stage& enemy(Vec3 at) { enemyAt = at; return *this; }
    Stage& target(Vec3 at) { playerAt = at; return *this; }
    Stage& with(std::string objects) { extra = std::move(objects); return *this; }
    Stage& rate(float seconds) { frameTime = seconds; return *this; }
    Stage& noPlayer() { player = false; return *this; }

    // Values of the enemy's EnemyBulletCont, with a leading comma.
    std::string fields;
    Vec3 enemyAt{0, 0, 0};
    Vec3 playerAt{3, 4, 0};
    // Further objects, with a leading comma.
    std::string extra;
    float frameTime = 0.02f;
    bool player = true;
};

// A tall screen standing between the enemy and the player, off at first.
std::string screen(float x, const char* layer = "Default", const char* tag = "Obstacle", bool trigger = false,
                   bool active = false) {
    // The box reaches from y = -5 to 5, so it crosses the slanted rays too: at x = 1.5 the ray
    // from the origin to the default player at (3, 4) passes at y = 2.
    return std::string(R"(, {"name": "Screen", "tag": ")") + tag + R"(", "layer": ")" + layer +
           R"(", "active": )" + (active ? "true" : "false") + R"(, "position": [)" + std::to_string(x) +
           R"(, 0], "components": [{"type": "BoxShape", "Size": [0.5, 10], "Trigger": )" +
           (trigger ? "true" : "false") + "}]}";
}

// A floating enemy (no floor, no gravity: nothing but its own attacks moves it) and a
// player that is a plain box tagged "Player".
struct Arena {
    TestApp t;

    // Static because it runs in the initialiser of t, before the Arena is complete. The class has
    // to be registered and the templates stored under "t_" plus their names, since the scene text
    // refers to both by those names.
    static TestApp::Options options(float frameTime) {
        TestApp::Options o;
        o.frameTime = frameTime;
        o.services = true;
        o.registerClasses = [](host::ClassRegistry& r) { r.add<RayWitness>("RayWitness"); };
        o.setup = [](host::App& app) {
            for (const char* n : kShotNames)
                host::dataCatalog(app).putTemplate(std::string("t_") + n, shotTemplate(n));
            host::dataCatalog(app).putTemplate("t_marker", R"({"name": "Marker"})");
        };
        return o;
    }

    // The optional parts bring their own leading comma, so leaving out the player or the extra
    // objects still gives valid JSON. The Stage's fields come last in EnemyBulletCont, after the
    // template names set here.
    explicit Arena(const Stage& s) : t(options(s.frameTime)) {
        std::string player = s.player ? R"(, {"name": "Player_Obj", "tag": "Player", "layer": "Player", "position": )" +
                                            vec(s.playerAt) + R"(, "components": [{"type": "BoxShape", "Size": [1, 1]}]})"
                                      : "";
        std::string scene = R"({"objects": [
          {"name": "Witness", "components": [{"type": "RayWitness"}]},
          {"name": "Shooter", "tag": "Enemy", "layer": "Enemy", "position": )" +
                            vec(s.enemyAt) + R"(, "components": [
            {"type": "Body", "Mass": 10, "GravityScale": 0, "FixedRotation": true},
            {"type": "BoxShape", "Size": [1, 1]},
            {"type": "SpriteRenderer", "Picture": "tiles/ground", "MaterialColor": [0.2, 0.4, 0.6, 0.5]},
            {"type": "EnemyBulletCont", "Notice": "t_marker", "prefabToSpawn": "t_Aimed",
             "prefabToSpawnSkull": "t_Skull", "GraveSide": "t_GraveL", "GraveSide2": "t_GraveR",
             "LaserBullet": "t_Laser", "LaserVariant": "t_Variant")" +
                            s.fields + "}]}" + player + s.extra + "]}";
        // The ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed load is recorded with the app's errors and the test runs on.
        if (!t.loadSceneText(scene)) ADD_FAILURE() << testing::PrintToString(t.errors());
        // Without the overlay no ray would leave a line: framesWithRays would stay 0, and a test
        // expecting 0 would pass without proving anything.
        t.app().debugLines().setVisible(true);
    }

    // The accessors look the object up at each call and dereference it unchecked, so player()
    // needs a stage with a player and screenUp() one with a screen.
    EnemyBulletCont& enemy() { return *t.path("Shooter")->get<EnemyBulletCont>(); }
    host::Body& body() { return *t.path("Shooter")->get<host::Body>(); }
    host::SpriteRenderer& sprite() { return *t.path("Shooter")->get<host::SpriteRenderer>(); }
    host::Object& player() { return *t.path("Player_Obj"); }
    void screenUp(bool up) { t.path("Screen")->setActive(up); }
    int framesWithRays() { return t.path("Witness")->get<RayWitness>()->framesWithRays; }
    std::vector<host::Object*> named(const std::string& name) {
        std::vector<host::Object*> out;
        t.app().forEachObject([&](host::Object& o) {
            if (o.name() == name && !o.removalPending()) out.push_back(&o);
        });
        return out;
    }
    // In the order they were made.
    std::vector<host::Object*> shots() {
        std::vector<host::Object*> out;
        for (const char* n : kShotNames)
            for (host::Object* o : named(n)) out.push_back(o);
        // The list was gathered name by name; sorting by id restores the launch order across
        // names, which is the order the expected shots are written in.
        std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->id() < y->id(); });
        return out;
    }
    std::size_t projectiles() { return shots().size(); }
    Vec2 lungeImpulse() { return body().velocity() * kEnemyMass; }
};

Vec2 impulseOf(host::Object& shot) { return shot.get<host::Body>()->velocity() * kShotMass; }

// The tint's strength at game time g: up to 1 over one second, back to 0 over the next.
float triangle(double g) { return static_cast<float>(1.0 - std::fabs(std::fmod(g, 2.0) - 1.0)); }

// Has to equal the "MaterialColor" in Arena's scene text: the tests compare with it exactly to
// tell an untinted sprite.
const host::Color kGrey{0.2f, 0.4f, 0.6f, 0.5f};

// The tint moves each channel, alpha included, from the starting colour towards 1. At t = 0.5 red
// goes from 0.2 to 0.6 and alpha from 0.5 to 0.75.
void expectTintedFrom(host::Color from, host::Color now, float t, const std::string& where) {
    EXPECT_NEAR(now.r, from.r + (1 - from.r) * t, 1e-5f) << where;
    EXPECT_NEAR(now.g, from.g + (1 - from.g) * t, 1e-5f) << where;
    EXPECT_NEAR(now.b, from.b + (1 - from.b) * t, 1e-5f) << where;
    EXPECT_NEAR(now.a, from.a + (1 - from.a) * t, 1e-5f) << where;
}

}  // namespace

TEST(EnemyBulletCont, FirstAttackWaitsForTheDelayAndAFrameAfterASeeingOne) {
    struct Case {
        const char* name;
        float frameTime;
        double hiddenUntil;  // the screen stands in the ray until this game time
    };
    const Case cases[] = {
        {"in sight from the start", 0.02f, 0},
        {"in sight from the start, 30 frames a second", 1.0f / 30, 0},
        {"hidden until 3 s", 0.02f, 3},
        {"hidden until 3 s, 10 frames a second", 0.1f, 3},
    };
    for (const Case& c : cases) {
        Arena a(Stage(R"(, "Selection": 1, "Delay": 2)").with(screen(1.5f)).rate(c.frameTime));
        int frame = 0, firstSeen = 0, shotFrame = 0;
        double shotTime = 0;
        bool seenBefore = false;
        while (!shotFrame && frame < 400) {
            // Set before the step, so the coming frame's ray already meets the screen. With
            // hiddenUntil 0 the screen never stands.
            a.screenUp(a.t.app().time().now() < c.hiddenUntil);
            // Read before the step: this is the look of the previous frame, the one the attack in
            // the coming frame rests on. After the loop it belongs to the frame before the shot.
            seenBefore = a.enemy().Inline;
            a.t.step();
            ++frame;
            if (a.enemy().Inline && !firstSeen) firstSeen = frame;
            if (a.projectiles() > 0) {
                shotFrame = frame;
                shotTime = a.t.app().time().now();
            }
        }
        ASSERT_TRUE(shotFrame) << c.name;
        EXPECT_EQ(a.projectiles(), 1u) << c.name;
        EXPECT_GE(shotTime, 2.0 - 1e-4) << c.name;
        EXPECT_TRUE(seenBefore) << c.name;
        if (c.hiddenUntil > 0) {
            // The countdown ran out while hidden: the attack comes at once, but only on the
            // strength of the frame that saw.
            EXPECT_EQ(shotFrame, firstSeen + 1) << c.name;
        } else {
            // Seen all along, the attack has nothing to wait for but the countdown, so it may be
            // at most one frame late.
            EXPECT_LT(shotTime, 2.0 + c.frameTime + 1e-4) << c.name;
        }
        EXPECT_EQ(a.enemy().Delay, a.enemy().Setter) << c.name;
        EXPECT_EQ(a.enemy().Setter, 2.0f) << c.name;
    }
}

TEST(EnemyBulletCont, SightIsARayOfLimitedLengthThatTheMaskLetsThrough) {
    struct Case {
        const char* name;
        float playerX;
        std::string fields;
        std::string blocker;
        bool seen;
    };
    // The mask names layers the ray passes, not layers it stops at: bit 13, the enemies' layer,
    // lets the ray through another enemy, while a mask of 0 makes even layer 8 block.
    const std::string enemyLayerMask = R"(, "layerMask": )" + std::to_string(1 << 13);
    const std::vector<Case> cases = {
        // The enemy's own box around the ray's start never hides anything.
        {"clear and in range", 6, "", "", true},
        {"beyond rayDistance", 11, "", "", false},
        {"within a longer rayDistance", 11, R"(, "rayDistance": 12)", "", true},
        {"behind a wall on the default layer", 6, "", screen(3, "Default", "Obstacle", false, true), false},
        {"behind another enemy", 6, "", screen(3, "Enemy", "Enemy", false, true), false},
        {"behind scenery on layer 8, which the default mask passes", 6, "", screen(3, "Background", "Obstacle", false, true),
         true},
        {"behind layer 8 with a mask that passes nothing", 6, R"(, "layerMask": 0)",
         screen(3, "Background", "Obstacle", false, true), false},
        {"behind another enemy when the mask passes the enemies' layer", 6, enemyLayerMask,
         screen(3, "Enemy", "Enemy", false, true), true},
        {"through a trigger", 6, "", screen(3, "Default", "Obstacle", true, true), true},
    };
    for (const Case& c : cases) {
        Arena a(Stage(R"(, "Selection": 1)" + c.fields).target({c.playerX, 0, 0}).with(c.blocker));
        a.t.step();
        EXPECT_EQ(a.framesWithRays(), 1) << c.name;
        EXPECT_EQ(a.enemy().Inline, c.seen) << c.name;
        EXPECT_EQ(a.named("Marker").size(), c.seen ? 1u : 0u) << c.name;
    }
}

TEST(EnemyBulletCont, TheMarkerShowsOncePerLifeAboveTheEnemy) {
    Arena a(Stage(R"(, "Selection": 1)").enemy({-2, 1, 0.5f}).target({4, 1, 0}).with(screen(1)));
    a.t.step();
    auto markers = a.named("Marker");
    ASSERT_EQ(markers.size(), 1u);
    // One above the enemy's (-2, 1), with the enemy's depth of 0.5 dropped to 0.
    EXPECT_EQ(markers[0]->transform().position(), Vec3(-2, 2, 0));
    EXPECT_EQ(markers[0]->transform().rotation(), 0);
    // Noticed still reads false though the marker has been shown, so it does not tell whether one
    // exists.
    EXPECT_FALSE(a.enemy().Noticed);

    a.screenUp(true);
    a.t.step(20);
    EXPECT_FALSE(a.enemy().Inline);
    a.screenUp(false);
    a.t.step(3);
    EXPECT_TRUE(a.enemy().Inline);
    EXPECT_EQ(a.named("Marker").size(), 1u);
}

TEST(EnemyBulletCont, TheTintRunsWhileSeeingAndFromTheSixthFrameOutOfSight) {
    struct Case {
        const char* name;
        float frameTime;
        float timer;
        bool ignoreNotice;
        int firstTintedFrame;  // counted from the first frame without sight; 0: never
    };
    // The count goes by frames, not by time: Timer 0.5 gives the sixth frame at 60 and at 4 frames
    // a second alike. The values agree with a loss of a tenth per frame.
    const Case cases[] = {
        {"60 frames a second", 1.0f / 60, 0.5f, false, 6},
        {"4 frames a second", 0.25f, 0.5f, false, 6},
        // Counted in double precision, 1 would last a frame longer.
        {"Timer 1, in single precision", 1.0f / 60, 1.0f, false, 10},
        {"IgnoreNotice", 1.0f / 60, 0.5f, true, 0},
    };
    for (const Case& c : cases) {
        std::string fields = R"(, "Selection": 1, "Delay": 100, "Timer": )" + std::to_string(c.timer) +
                             R"(, "IgnoreNotice": )" + std::string(c.ignoreNotice ? "true" : "false");
        Arena a(Stage(fields).with(screen(1.5f)).rate(c.frameTime));
        a.t.step();
        ASSERT_TRUE(a.enemy().Inline) << c.name;
        expectTintedFrom(kGrey, a.sprite().materialColor(), triangle(a.t.app().time().now()),
                         std::string(c.name) + ", seeing");
        EXPECT_EQ(a.enemy().TimerSet, c.timer) << c.name;

        // Takes off the tint of the seeing frame, so any later difference from kGrey comes from a
        // frame out of sight.
        a.sprite().setMaterialColor(kGrey);
        a.screenUp(true);
        int tinted = 0;
        for (int frame = 1; frame <= 30 && !tinted; ++frame) {
            a.t.step();
            ASSERT_FALSE(a.enemy().Inline) << c.name;
            if (a.sprite().materialColor() == kGrey) continue;
            tinted = frame;
            expectTintedFrom(kGrey, a.sprite().materialColor(), triangle(a.t.app().time().now()), c.name);
        }
        EXPECT_EQ(tinted, c.firstTintedFrame) << c.name;
    }
}

TEST(EnemyBulletCont, EachModeLaunchesItsProjectilesFromTheEnemy) {
    struct Shot {
        const char* name;
        Vec2 impulse;
    };
    struct Case {
        const char* name;
        int selection;
        int draw;  // the random whole number queued for the attack, -1 for none
        Vec3 enemyAt, playerAt;
        float force;
        std::vector<Shot> shots;
    };
    // An aimed impulse is the unit vector to the player times the force. From (0, 0, 5) the way is
    // (3, 4, -5), 7.071 long, so x is 3 / 7.071 x 5 = 2.121. For mode 6 the outer pair is (0.8,
    // 0.6) x 2.5 and its opposite; the inner pair fits the sum of both positions, (24, 3), scaled
    // to length 2.5: (2.4807, 0.3101) and its opposite.
    const std::vector<Case> cases = {
        {"1: aimed, d x f", 1, -1, {0, 0, 0}, {3, 4, 0}, 5, {{"Aimed", {3, 4}}}},
        {"1: aimed in 3D from an enemy off the plane", 1, -1, {0, 0, 5}, {3, 4, 0}, 5,
         {{"Aimed", {2.12132f, 2.828427f}}}},
        {"1: the player's depth is taken as 0", 1, -1, {0, 0, 0}, {3, 4, 7}, 5, {{"Aimed", {3, 4}}}},
        {"4: half strength", 4, -1, {0, 0, 0}, {3, 4, 0}, 5, {{"Laser", {1.5f, 2}}}},
        {"4: half strength of another force", 4, -1, {0, 0, 0}, {3, 4, 0}, 2, {{"Laser", {0.6f, 0.8f}}}},
        {"3 drawing 1: two skulls on one path", 3, 1, {0, 0, 0}, {3, 4, 0}, 5, {{"Skull", {3, 4}}, {"Skull", {3, 4}}}},
        {"3 drawing 0: the graves spread sideways", 3, 0, {0, 0, 0}, {3, 4, 0}, 5,
         {{"GraveL", {-5, 0}}, {"GraveR", {5, 0}}}},
        {"6: four lasers, the middle two set by where both stand", 6, -1, {10, 0, 0}, {14, 3, 0}, 5,
         {{"Variant", {2.0f, 1.5f}},
          {"Variant", {2.480695f, 0.310087f}},
          {"Variant", {-2.480695f, -0.310087f}},
          {"Variant", {-2.0f, -1.5f}}}},
    };
    for (const Case& c : cases) {
        // Due from the first frame, so the attack comes in the second: the first one's look
        // is what it rests on.
        std::string fields = R"(, "Delay": 0.01, "Selection": )" + std::to_string(c.selection) +
                             R"(, "forceMultiplier": )" + std::to_string(c.force);
        Arena a(Stage(fields).enemy(c.enemyAt).target(c.playerAt));
        a.t.step();
        EXPECT_EQ(a.projectiles(), 0u) << c.name;
        // Queued only after the first frame, and checked to be used up after the second, so the
        // draw is known to belong to the attack.
        if (c.draw >= 0) a.t.random().pushInt(c.draw);
        a.t.step();
        EXPECT_EQ(a.t.random().queuedInts(), 0u) << c.name;
        EXPECT_EQ(a.enemy().Delay, 0.01f) << c.name << ": the countdown restarts";

        std::vector<host::Object*> made = a.shots();
        ASSERT_EQ(made.size(), c.shots.size()) << c.name;
        for (std::size_t i = 0; i < made.size(); ++i) {
            std::string where = std::string(c.name) + ", shot " + std::to_string(i);
            EXPECT_EQ(made[i]->name(), c.shots[i].name) << where;
            EXPECT_EQ(made[i]->transform().position(), c.enemyAt) << where;
            EXPECT_EQ(made[i]->transform().rotation(), 0) << where;
            Vec2 j = impulseOf(*made[i]);
            EXPECT_NEAR(j.x, c.shots[i].impulse.x, 1e-3f) << where;
            EXPECT_NEAR(j.y, c.shots[i].impulse.y, 1e-3f) << where;
        }
    }
}

TEST(EnemyBulletCont, LungesComeWhenDueSeenAndNearerThanSeven) {
    struct Case {
        int selection;
        const char* picture;  // what the enemy shows after its first frame
    };
    for (Case c : {Case{2, "tiles/stone"}, Case{5, "tiles/ground"}}) {
        const std::string mode = "mode " + std::to_string(c.selection);
        std::string fields = R"(, "Delay": 0.5, "ShinobiS": "tiles/stone", "Selection": )" + std::to_string(c.selection);
        Arena a(Stage(fields).target({7.5f, 0, 0}).with(screen(2.5f)));
        auto stillAndUnpushed = [&](const std::string& when) {
            EXPECT_EQ(a.lungeImpulse(), Vec2(0, 0)) << mode << ", " << when;
        };

        a.t.step();
        EXPECT_EQ(a.sprite().picture().name(), c.picture) << mode;
        // Cleared so that the check after a second shows whether the picture is set again: mode 2
        // puts it back, mode 5 leaves it empty.
        a.sprite().setPicture({});
        a.t.stepSeconds(1);
        EXPECT_EQ(a.sprite().picture().name(), c.selection == 2 ? "tiles/stone" : "") << mode << ": every frame";
        stillAndUnpushed("at 7.5");
        // Over one second the countdown goes from 0.5 to about -0.5, on past zero.
        EXPECT_LT(a.enemy().Delay, -0.4f) << mode << ": out of reach the countdown is not restarted";

        // Exactly 7 is not near enough: the limit itself is excluded.
        a.player().transform().setPosition({7, 0, 0});
        a.t.step(5);
        stillAndUnpushed("at 7");

        // Near but out of sight: still no lunge, nor in the first frame that sees again.
        a.screenUp(true);
        // One frame behind the screen comes first, so that the sight is already lost when the
        // player moves within reach; otherwise the look of the frame before would allow a lunge.
        a.t.step();
        a.player().transform().setPosition({4.8f, 3.6f, 0});
        a.t.step(3);
        stillAndUnpushed("hidden at 6");
        a.screenUp(false);
        a.t.step();
        stillAndUnpushed("in the frame that sees again");
        a.t.step();
        Vec2 j = a.lungeImpulse();
        EXPECT_NEAR(j.x, 16, 1e-3f) << mode;  // d (0.8, 0.6) x 5 x 4
        EXPECT_NEAR(j.y, 12, 1e-3f) << mode;
        EXPECT_EQ(a.enemy().Delay, 0.5f) << mode << ": the countdown restarts from Setter";
        EXPECT_EQ(a.projectiles(), 0u) << mode;

        // The next lunge when the countdown has run out again.
        double first = a.t.app().time().now();
        double next = 0;
        for (int frame = 0; frame < 100 && !next; ++frame) {
            // Zeroed each frame, so the length checked below holds only what this frame's impulse
            // added.
            a.body().setVelocity({0, 0});
            a.t.step();
            if (a.lungeImpulse().length() > 1) next = a.t.app().time().now();
        }
        EXPECT_GE(next - first, 0.5 - 1e-4) << mode;
        EXPECT_LT(next - first, 0.52 + 1e-4) << mode;
    }
}

TEST(EnemyBulletCont, AMissingTemplateIsSkippedAndTheAttackGoesOn) {
    struct Case {
        const char* name;
        std::string fields;
        int draw;
        const char* made;  // the one projectile expected, or none
        Vec2 impulse;
    };
    const std::vector<Case> cases = {
        {"graves without the left one", R"(, "Selection": 3, "GraveSide": "")", 0, "GraveR", {5, 0}},
        {"four-way laser without its template", R"(, "Selection": 6, "LaserVariant": "")", -1, nullptr, {}},
        {"no marker to show", R"(, "Selection": 1, "Notice": "")", -1, "Aimed", {3, 4}},
    };
    for (const Case& c : cases) {
        // These fields follow Arena's own, so a key such as "GraveSide" stands twice in the
        // object; the cases depend on the later one counting.
        Arena a(Stage(R"(, "Delay": 0.01)" + c.fields));
        a.t.step();
        if (c.draw >= 0) a.t.random().pushInt(c.draw);
        a.t.step();
        auto made = a.shots();
        ASSERT_EQ(made.size(), c.made ? 1u : 0u) << c.name;
        if (c.made) {
            EXPECT_EQ(made[0]->name(), c.made) << c.name;
            EXPECT_NEAR(impulseOf(*made[0]).x, c.impulse.x, 1e-4f) << c.name;
            EXPECT_NEAR(impulseOf(*made[0]).y, c.impulse.y, 1e-4f) << c.name;
        }
        EXPECT_EQ(a.enemy().Delay, 0.01f) << c.name << ": the countdown restarts all the same";
        EXPECT_FALSE(a.enemy().Noticed) << c.name;
        EXPECT_TRUE(a.t.errors().empty()) << c.name << ": " << testing::PrintToString(a.t.errors());
    }
}

TEST(EnemyBulletCont, WithoutAModeOrAPlayerItDoesNothingButCountDown) {
    struct Case {
        const char* name;
        int selection;
        bool player;
        bool countsDown;
    };
    const Case cases[] = {
        {"Selection 0", 0, true, false},
        {"Selection 7", 7, true, false},
        {"Selection -1", -1, true, false},
        {"no player", 1, false, true},
    };
    for (const Case& c : cases) {
        std::string fields = R"(, "Delay": 0.01, "Timer": 0.5, "Selection": )" + std::to_string(c.selection);
        Stage s(fields);
        if (!c.player) s.noPlayer();
        Arena a(s);
        a.t.step(10);
        EXPECT_EQ(a.framesWithRays(), 0) << c.name;
        EXPECT_FALSE(a.enemy().Inline) << c.name;
        // PlayerObj stays empty for the unknown selections too, though their scene has a player:
        // without a mode it is not filled in.
        EXPECT_FALSE(a.enemy().PlayerObj) << c.name;
        EXPECT_TRUE(a.named("Marker").empty()) << c.name;
        EXPECT_EQ(a.projectiles(), 0u) << c.name;
        EXPECT_EQ(a.enemy().Timer, 0.5f) << c.name;
        EXPECT_EQ(a.sprite().materialColor(), kGrey) << c.name;
        // Ten frames of 0.02 s bring 0.01 well below zero if the countdown runs; with an unknown
        // selection it must not get there.
        EXPECT_EQ(a.enemy().Delay < 0, c.countsDown) << c.name;
    }
}
