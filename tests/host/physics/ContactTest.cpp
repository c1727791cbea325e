/*
 * Checks what contact hooks report when shapes meet: begin for solid pairs, enter, stay and exit
 * for triggers, who hears them, and in which step. Each scene is built in code from a handful of
 * objects, with a ContactLog attached to those of interest. Stepping the app makes the loggers
 * write lines such as "crate begin Ground", and the assertions count those lines or look at where
 * bodies ended up. Loggers are set up before the steps whose contacts they should record. A fresh
 * Fixture per scenario keeps counts from leaking between cases.
 */
#include <gtest/gtest.h>
#include <functional>

#include "support/PhysicsTestSupport.h"

using host::Body;
using host::BodyType;
using host::Object;
using host::Vec2;
using testing_support::addBody;
using testing_support::addBox;
using testing_support::ContactLog;
using testing_support::makeCrate;
using testing_support::makeGround;
using testing_support::makeObject;
using testing_support::physicsOptions;
using testing_support::Remover;
using testing_support::TestApp;
using testing_support::Walker;

namespace {

struct Fixture : testing_support::PhysicsScene {
    // The lines of one logger, in order.
    std::vector<std::string> linesOf(const std::string& name) {
        // Returns copies, so a result taken before a step can be compared with one taken after it.
        std::vector<std::string> out;
        // rfind with position 0 is a prefix test. The space after the name keeps a logger called
        // "a" from also matching lines of one whose name merely starts with that letter.
        for (const auto& l : t.app().log().lines())
            if (l.text.rfind(name + " ", 0) == 0) out.push_back(l.text);
        return out;
    }
};

// Attaches a logger and hands back a reference, so a test can go on to set its reactions
// (RemoveOtherOn, SpawnOn, Target) before stepping. The logger's own name opens the line and the
// other object's name closes it. Tests therefore use lower case for loggers and upper case for
// objects, which tells "crate begin Ground" from "ground begin Crate". Pass logStay = false to
// keep stay lines out of the log; the stays counter is still used by tests that do so.
ContactLog& logOn(Object& o, const std::string& name, bool logStay = true) {
    auto& l = o.add<ContactLog>();
    l.Name = name;
    l.LogStay = logStay;
    return l;
}

// A player-like body: a 1 x 4 box (scale 4) with a thin trigger at its feet.
Object& makePlayer(host::App& app, Vec2 at) {
    // Worked out at scale 4: the body box is 0.25 * 4 = 1 wide and 4 high, so its bottom lies 2
    // below the centre. The feet sit at -0.5 * 4 = -2, right on that bottom, and are 0.8 wide and
    // 0.1 high, reaching 0.05 below the body. Placed at y = 2.05, the body starts 0.05 above a
    // floor at 0.
    Object& p = makeObject(app, "Player", at);
    p.transform().setLocalScale({4, 4, 1});
    Body& b = addBody(p);
    // Without this the tall box could tip over, and the feet would no longer be at its bottom.
    b.setFixedRotation(true);
    addBox(p, {0.25f, 1});
    Object& feet = makeObject(app, "Feet", {0, -0.5f}, &p);
    addBox(feet, {0.2f, 0.025f}, true);
    return p;
}

}  // namespace

// One landing must give exactly one begin on each side, both with the same contact point but
// opposite normals. The crate is half a unit from centre to edge, hence the wide tolerance on x:
// the point may lie anywhere along its lower face.
TEST(Contact, ContactBeginReachesBothObjectsWithPointAndNormal) {
    Fixture f;
    Object& ground = makeGround(f.app());
    auto& groundLog = logOn(ground, "ground");
    Object& crate = makeCrate(f.app(), "Crate", {2, 3});
    auto& crateLog = logOn(crate, "crate");
    f.t.stepSeconds(2);
    EXPECT_EQ(f.count("crate begin Ground"), 1u);
    EXPECT_EQ(f.count("ground begin Crate"), 1u);
    // Each side's normal points towards itself: the way it is pushed.
    EXPECT_NEAR(crateLog.lastNormal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(groundLog.lastNormal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(crateLog.lastContact.y, 0.0f, 0.03f);
    EXPECT_NEAR(crateLog.lastContact.x, 2.0f, 0.5f);
    EXPECT_EQ(crateLog.lastContact, groundLog.lastContact);
}

TEST(Contact, FeetEnterStayEveryStepAndLeaveWalkingOffALedge) {
    Fixture f;
    // The ledge spans x = -10 to 0 with its top at y = 0. The feet are 0.8 wide, so their trailing
    // edge leaves it when the player's centre passes x = 0.4, a little before the body, 1 wide,
    // runs out of support at 0.5.
    Object& ledge = makeObject(f.app(), "Ledge", {-5, -0.5f});
    ledge.setTag("Obstacle");
    addBox(ledge, {10, 1});
    Object& player = makePlayer(f.app(), {-6, 2.05f});
    logOn(*player.child("Feet"), "feet");
    player.add<Walker>().Velocity = {3, 0};
    bool over = false;
    int stepsOver = 0;
    for (int i = 0; i < 150; ++i) {
        // Lines from this index on were written by the coming step, which lets the loop judge each
        // step by itself.
        std::size_t before = f.linesOf("feet").size();
        f.t.step();
        auto lines = f.linesOf("feet");
        for (std::size_t k = before; k < lines.size(); ++k) {
            // The flag follows the lines in the order they were logged, so a step that ends with
            // the exit counts as outside and is expected to bring no stay.
            if (lines[k] == "feet enter Ledge") over = true;
            if (lines[k] == "feet exit Ledge") over = false;
        }
        if (over) {
            ++stepsOver;
            // One stay in every step of the overlap, the first one included.
            ASSERT_EQ(lines.size() - before, i == 0 || lines[before] == "feet enter Ledge" ? 2u : 1u) << "step " << i;
            // Within the entering step the enter comes first and the stay second, so the stay is
            // the last line in either case.
            EXPECT_EQ(lines.back(), "feet stay Ledge");
        }
    }
    auto lines = f.linesOf("feet");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "feet enter Ledge");
    EXPECT_EQ(lines.back(), "feet exit Ledge");
    EXPECT_EQ(f.count("feet enter Ledge"), 1u);
    EXPECT_EQ(f.count("feet exit Ledge"), 1u);
    // The total must match the steps spent inside. A stay logged in the step of the exit, or after
    // it, would make the count too high.
    EXPECT_EQ(static_cast<int>(f.count("feet stay Ledge")), stepsOver);
    EXPECT_EQ(f.t.app().log().countContaining("Player"), 0u) << "a body's own trigger never meets it";
    EXPECT_LT(player.transform().position().y, 0.0f) << "walked off and fell";
}

// Mirroring the player by a negative x scale changes its shapes while the feet are still on the
// ground. The overlap has to survive this, or code that counts ground contacts would see the
// player leave the floor at each turn.
TEST(Contact, TurningRoundKeepsTheFeetOnTheGround) {
    Fixture f;
    makeGround(f.app());
    Object& player = makePlayer(f.app(), {0, 2.05f});
    logOn(*player.child("Feet"), "feet", false);
    f.t.stepSeconds(0.5f);
    ASSERT_EQ(f.count("feet enter Ground"), 1u);
    for (int turn = 0; turn < 6; ++turn) {
        host::Vec3 s = player.transform().localScale();
        // Only the sign of x flips, so the size and height of the feet stay as they were. The five
        // steps that follow give a false exit or a second enter time to show up in the log.
        player.transform().setLocalScale({-s.x, s.y, s.z});
        f.t.step(5);
    }
    EXPECT_EQ(f.count("feet exit Ground"), 0u);
    EXPECT_EQ(f.count("feet enter Ground"), 1u);
}

TEST(Contact, ASlidingPlayerIsHalfAsTallAndItsFeetStayAtItsBottom) {
    Fixture f;
    makeGround(f.app());
    // A low ceiling from x = 3 on, its underside 3 above the ground.
    Object& ceiling = makeObject(f.app(), "Ceiling", {8, 3.5f});
    ceiling.setTag("Obstacle");
    addBox(ceiling, {10, 1});
    Object& player = makePlayer(f.app(), {0, 2.05f});
    logOn(*player.child("Feet"), "feet", false);
    auto& walker = player.add<Walker>();
    walker.Velocity = {3, 0};
    f.t.stepSeconds(2);
    // Standing 4 high under a ceiling at 3, the player is blocked when its side, half a unit from
    // its centre, meets the ceiling's edge at x = 3, so the centre stops near 2.5.
    EXPECT_LT(player.transform().position().x, 3.0f) << "standing, the player does not fit under";

    walker.Velocity = {};
    // Halving the y scale makes the body 2 high around the same centre. Its bottom jumps from
    // about 0 up to 1, so it has to fall before it stands again, now with its centre at 1. The
    // velocity was cleared first so that it drops in place.
    player.transform().setLocalScale({4, 2, 1});
    f.t.stepSeconds(1);
    EXPECT_NEAR(player.transform().position().y, 1.0f, 0.05f) << "half as tall, it dropped onto the ground";
    walker.Velocity = {3, 0};
    f.t.stepSeconds(2);
    EXPECT_GT(player.transform().position().x, 5.0f) << "sliding, it fits under";
    Body* body = player.get<Body>();
    auto* feet = player.child("Feet")->get<host::BoxShape>();
    // The feet hang at local y = -0.5, which at scale 2 is 1 below the centre and again the bottom
    // of the body box. The next check makes sure the child's shape still belongs to the parent's
    // body after the resize.
    EXPECT_NEAR(feet->bounds().center().y, player.get<host::BoxShape>()->bounds().min.y, 1e-4f);
    EXPECT_EQ(feet->body(), body);
    // The feet dropped with the body and found the ground again.
    EXPECT_EQ(f.count("feet enter Ground"), 2u);
    EXPECT_EQ(f.count("feet exit Ground"), 1u);
}

TEST(Contact, HooksMayRemoveTheOtherAndItsHookStillRuns) {
    // Whichever of the two was made first (and so hears first), both hooks run.
    for (bool playerFirst : {true, false}) {
        // The two objects are made by lambdas so that the same scene can be built in either order.
        // The player's hook removes the bullet on begin, and the bullet's own begin must be heard
        // whether it comes before or after that removal.
        Fixture f;
        Object* player = nullptr;
        Object* bullet = nullptr;
        auto makePlayerBox = [&] {
            player = &makeObject(f.app(), "Player", {0, 0});
            addBody(*player, BodyType::Static);
            addBox(*player, {1, 2});
            logOn(*player, "player").RemoveOtherOn = "begin";
        };
        auto makeBullet = [&] {
            bullet = &makeCrate(f.app(), "Bullet", {-4, 0}, 0);
            logOn(*bullet, "bullet");
        };
        if (playerFirst) {
            makePlayerBox();
            makeBullet();
        } else {
            makeBullet();
            makePlayerBox();
        }
        // From x = -4 there are 3 units between the bullet's front and the player's side at -0.5,
        // about 0.3 seconds at speed 10, so the hit falls well within the second that is stepped.
        bullet->get<Body>()->setVelocity({10, 0});
        f.t.stepSeconds(1);
        EXPECT_EQ(f.count("player begin Bullet"), 1u);
        EXPECT_EQ(f.count("bullet begin Player"), 1u);
        // Shows that the removal really took place; otherwise both counts would be right for the
        // wrong reason.
        EXPECT_EQ(f.app().findPath("Bullet"), nullptr);
    }
}

// The ground's begin hook creates an object from a template and pushes the crate, both while
// contacts are being delivered. The changes must take effect in the running world: the crate flies
// up and the new body starts to fall.
TEST(Contact, HooksMayMakeObjectsAndPushBodies) {
    Fixture f;
    f.t.putTemplate("spark", R"({"name": "Spark", "components": [
      {"type": "Body"}, {"type": "CircleShape", "Radius": 0.1}]})");
    Object& ground = makeGround(f.app());
    auto& gl = logOn(ground, "ground");
    gl.SpawnOn = "begin";
    gl.Spawn = host::TemplateRef{"spark"};
    gl.PushOther = {0, 8};
    // The crate rests at y = 0.5, so it starts 0.2 above the ground and lands early enough for the
    // push to lift it past 1 before the 0.3 seconds are over.
    Object& crate = makeCrate(f.app(), "Crate", {0, 0.7f});
    f.t.stepSeconds(0.3f);
    ASSERT_EQ(f.count("ground begin Crate"), 1u);
    Object* spark = f.app().findPath("Spark");
    ASSERT_NE(spark, nullptr) << (f.t.errors().empty() ? "" : f.t.errors()[0]);
    EXPECT_GT(crate.transform().position().y, 1.0f) << "pushed up by the hook";
    float y = spark->transform().position().y;
    f.t.step(10);
    EXPECT_NE(spark->transform().position().y, y) << "the made object takes part in physics";
}

TEST(Contact, AnObjectRemovedByAnEarlierHookOfTheStepIsNotReported) {
    // Two crates enter a zone in the same step; each removes the other when it enters.
    // Whichever pair is delivered first, the other pair is never reported, to either side.
    Fixture f;
    Object& zone = makeObject(f.app(), "Zone", {0, 0});
    addBox(zone, {10, 1}, true);
    logOn(zone, "zone");
    // Equal heights make both crates reach the zone in the same step, which the test depends on.
    // If one came earlier, it would remove the other before that one had a contact to suppress.
    Object& a = makeCrate(f.app(), "A", {-2, 1.6f});
    Object& b = makeCrate(f.app(), "B", {2, 1.6f});
    auto& la = logOn(a, "a");
    auto& lb = logOn(b, "b");
    la.Target = &b;
    la.RemoveTargetOn = "enter";
    lb.Target = &a;
    lb.RemoveTargetOn = "enter";
    f.t.stepSeconds(0.5f);
    // The sums leave open which crate wins, since the order of delivery is not part of what is
    // tested. What matters is that one pair is reported, and to both of its sides.
    EXPECT_EQ(f.count("a enter Zone") + f.count("b enter Zone"), 1u);
    EXPECT_EQ(f.count("zone enter A") + f.count("zone enter B"), 1u);
    // The removed crate was never reported as entering, so it gets no exit either. The survivor is
    // still inside the zone when the half second ends.
    EXPECT_EQ(f.t.app().log().countContaining("exit"), 0u);
    EXPECT_EQ((f.app().findPath("A") ? 1 : 0) + (f.app().findPath("B") ? 1 : 0), 1);
}

TEST(Contact, RemovingOrSwitchingOffAnOverlappingObjectGivesOneExit) {
    struct Case {
        const char* name;
        const char* in;  // where game code removes it: a hook of the frame, or the zone's stay
        bool switchOff;
    };
    const Case cases[] = {
        {"removed in a physics step hook", "physics", false},
        {"removed in a frame hook", "frame", false},
        {"removed in a late hook", "late", false},
        {"removed by the zone's stay", "stay", false},
        {"switched off in a frame hook", "frame", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        Object& zone = makeObject(f.app(), "Zone", {0, 0});
        addBox(zone, {4, 4}, true);
        auto& zl = logOn(zone, "zone", false);
        Object& crate = makeCrate(f.app(), "Crate", {0, 0}, 0);
        logOn(crate, "crate", false);
        // The crate is made with a gravity scale of 0 and stays in the middle of the zone, so an
        // exit can come from nothing but the removal or the switching off.
        f.t.step(3);
        ASSERT_EQ(f.count("zone enter Crate"), 1u) << c.name;
        int staysBefore = zl.stays;
        // The frame that the single step below will run. The Remover acts in that frame, in the
        // hook named by In, so the test covers removal at different points of one frame.
        std::uint64_t frame = f.app().frameCount() + 1;
        if (std::string(c.in) == "stay") {
            zl.RemoveOtherOn = "stay";
        } else {
            auto& r = zone.add<Remover>();
            r.Target = &crate;
            r.AtFrame = frame;
            r.In = c.in;
            r.SwitchOff = c.switchOff;
        }
        f.t.step();
        // Delivered within the frame, while the crate can still be found.
        EXPECT_EQ(f.count("zone exit Crate"), 1u) << c.name;
        EXPECT_EQ(f.count("crate exit Zone"), 0u) << c.name << ": the crate hears nothing more";
        // Taken after the step of the removal, which may or may not have delivered a last stay,
        // depending on the hook. From here on the number must not move, and the whole step may add
        // at most one.
        int staysAfterRemoval = zl.stays;
        f.t.step(5);
        EXPECT_EQ(f.count("zone exit Crate"), 1u) << c.name;
        EXPECT_EQ(zl.stays, staysAfterRemoval) << c.name;
        EXPECT_LE(zl.stays - staysBefore, 1) << c.name;
        // An object switched off can still be found by its path, while a removed one is gone.
        EXPECT_EQ(f.app().findPath("Crate") != nullptr, c.switchOff) << c.name;
        if (c.switchOff) {
            crate.setActive(true);
            f.t.step(2);
            EXPECT_EQ(f.count("zone enter Crate"), 2u) << c.name << ": switched on again, it enters again";
        }
    }
}

TEST(Contact, TheLayerTableDecidesWhatMeets) {
    struct Case {
        const char* lower;
        const char* upper;
        bool meet;
    };
    // From assets/config/layers.json.
    const Case cases[] = {
        {"Default", "Default", true}, {"Bullet", "Bullet", false}, {"Bullet", "Player", false},
        {"Bullet", "Enemy", true},    {"SwordPower", "Player", false}, {"Boss", "Bullet", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto& layers = f.app().layers();
        Object& floor = makeObject(f.app(), "Floor", {0, 0});
        floor.setLayer(layers.indexOf(c.lower));
        addBox(floor, {4, 1});
        Object& crate = makeCrate(f.app(), "Crate", {0, 3});
        crate.setLayer(layers.indexOf(c.upper));
        // A crate that meets the floor rests at 0.5 + 0.5 = 1. One that does not falls from 3 to
        // well below -2 in the same time, so the two outcomes cannot be confused.
        f.t.stepSeconds(1.5f);
        if (c.meet)
            EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f) << c.lower << " / " << c.upper;
        else
            EXPECT_LT(crate.transform().position().y, -2.0f) << c.lower << " / " << c.upper;
    }
}

// A pickup and the player: the contact is heard, but nothing is stopped, slowed or moved,
// even by continuous collision against a shape without a body.
TEST(Contact, LayersThatOnlyTouchReportTheContactAndNeitherPushesTheOther) {
    struct Case {
        const char* what;
        host::BodyType type;  // of what stands in the walker's way
        bool onlyTouch;
    };
    const Case cases[] = {
        {"a shape without a body", BodyType::Static, true},
        {"a kinematic body", BodyType::Kinematic, true},
        {"a weightless dynamic body", BodyType::Dynamic, true},
        {"a shape without a body, layers that collide", BodyType::Static, false},
    };
    constexpr int kWalkerLayer = 20, kThingLayer = 21;
    float alone = 0;  // where the walker gets to with nothing in its way
    {
        // The baseline run. At speed 3 for 2 seconds the walker covers about 6 units, and the runs
        // below compare against its exact end point, so even a slight slowing by the contact would
        // show.
        Fixture f;
        makeGround(f.app());
        Object& walker = makeCrate(f.app(), "Walker", {0, 0.5f});
        walker.add<Walker>().Velocity = {3, 0};
        f.t.stepSeconds(2);
        alone = walker.transform().position().x;
        ASSERT_GT(alone, 5);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Set in both directions: the last case passes false for the same two layers, which proves
        // that the setting, and not the layer numbers, lets the walker through.
        f.app().layers().setTouchesOnly(kWalkerLayer, kThingLayer, c.onlyTouch);
        makeGround(f.app());
        Object& walker = makeCrate(f.app(), "Walker", {0, 0.5f});
        walker.setLayer(kWalkerLayer);
        walker.add<Walker>().Velocity = {3, 0};
        logOn(walker, "walker");
        Object& thing = makeObject(f.app(), "Thing", {3, 0.5f});
        thing.setLayer(kThingLayer);
        // The static case gets no body at all. The others have no gravity, so the thing hangs
        // still and any movement would have to come from the walker.
        if (c.type != BodyType::Static) addBody(thing, c.type).setGravityScale(0);
        addBox(thing, {0.5f, 0.5f});
        logOn(thing, "thing");
        f.t.stepSeconds(2);
        EXPECT_EQ(f.count("walker begin Thing"), 1u);
        EXPECT_EQ(f.count("thing begin Walker"), 1u);
        if (c.onlyTouch) {
            EXPECT_NEAR(walker.transform().position().x, alone, 1e-4f) << "walked on as if nothing were there";
            EXPECT_NEAR(thing.transform().position().x, 3, 1e-5f) << "not pushed";
        } else {
            // The thing's near side is at 3 - 0.25 = 2.75 and the walker reaches 0.5 ahead of its
            // centre, so it is held at about 2.25.
            EXPECT_LT(walker.transform().position().x, 2.3f) << "stopped";
        }
        // The ground still holds the walker: only the pair named touches.
        EXPECT_NEAR(walker.transform().position().y, 0.5f, 0.03f);
    }
}

// Pickups and the player in the game's own table.
TEST(Contact, ThePlayerOnlyTouchesPickups) {
    Fixture f;
    const host::Layers& layers = f.app().layers();
    int player = layers.indexOf("Player"), pickup = layers.indexOf("Pickup");
    // A pair that only touches still counts as colliding. touchesOnly narrows what the contact
    // does, and both must be true for a pickup to be noticed without blocking.
    EXPECT_TRUE(layers.collides(player, pickup));
    EXPECT_TRUE(layers.touchesOnly(player, pickup));
    EXPECT_FALSE(layers.touchesOnly(player, layers.indexOf("Default")));
    EXPECT_FALSE(layers.touchesOnly(pickup, layers.indexOf("Default"))) << "a chest lies on the floor";
}

TEST(Contact, ALayerChangedAtRunTimeIsHeeded) {
    Fixture f;
    int bullet = f.app().layers().indexOf("Bullet");
    Object& floor = makeObject(f.app(), "Floor", {0, 0});
    floor.setLayer(bullet);
    addBox(floor, {4, 1});
    Object& zone = makeObject(f.app(), "Zone", {0, -3});
    addBox(zone, {4, 1}, true);
    logOn(zone, "zone", false);
    Object& crate = makeCrate(f.app(), "Crate", {0, 3});
    f.t.stepSeconds(1.5f);
    ASSERT_NEAR(crate.transform().position().y, 1.0f, 0.03f);
    // The crate is already at rest on the floor, so the change has to undo an existing contact.
    // Bullet does not meet Bullet, but the zone kept its own layer and still hears the crate fall
    // through it once.
    crate.setLayer(bullet);
    f.t.stepSeconds(1.5f);
    EXPECT_LT(crate.transform().position().y, -5.0f) << "now it passes through the floor";
    EXPECT_EQ(f.count("zone enter Crate"), 1u);
    EXPECT_EQ(f.count("zone exit Crate"), 1u);
}

TEST(Contact, TwoTriggersDoNotReportEachOther) {
    Fixture f;
    Object& zone = makeObject(f.app(), "Zone", {0, 0});
    addBox(zone, {4, 4}, true);
    logOn(zone, "zone");
    Object& sensor = makeObject(f.app(), "Sensor", {0, 5});
    addBody(sensor);
    addBox(sensor, {1, 1}, true);
    logOn(sensor, "sensor");
    f.t.stepSeconds(2);
    // The zone reaches from -2 to 2, so a sensor that got below -3 has crossed it completely. The
    // empty logs then mean silence during a real overlap, not a miss.
    EXPECT_LT(sensor.transform().position().y, -3.0f);
    EXPECT_TRUE(f.linesOf("zone").empty());
    EXPECT_TRUE(f.linesOf("sensor").empty());
}

TEST(Contact, SeveralShapesOfOneObjectMakeOneContact) {
    Fixture f;
    // Two floor tiles under a crate with three shapes (a capsule) and a trigger zone.
    for (float x : {-1.0f, 1.0f}) {
        Object& tile = makeObject(f.app(), x < 0 ? "TileA" : "TileB", {x, -0.5f});
        addBox(tile, {2, 1});
    }
    Object& zone = makeObject(f.app(), "Zone", {0, 1});
    addBox(zone, {6, 2}, true);
    auto& zl = logOn(zone, "zone", false);
    Object& crate = makeObject(f.app(), "Crate", {0, 3});
    addBody(crate).setFixedRotation(true);
    // Lying 3 wide, the capsule spans x = -1.5 to 1.5 and rests on both tiles, which meet at 0.
    // With its rotation fixed it lands flat.
    crate.add<host::CapsuleShape>().setSize({3, 1});
    logOn(crate, "crate", false);
    int stepsIn = 0;
    for (int i = 0; i < 100; ++i) {
        f.t.step();
        // The count stays at 1 once the crate is in, because it comes to rest inside the zone, so
        // this adds up the steps from the entering one to the last.
        if (f.count("zone enter Crate") == 1) ++stepsIn;
    }
    EXPECT_EQ(f.count("crate begin TileA"), 1u);
    EXPECT_EQ(f.count("crate begin TileB"), 1u);
    EXPECT_EQ(f.count("zone enter Crate"), 1u);
    EXPECT_EQ(zl.stays, stepsIn) << "one stay a step, not one per part";
}

// Adding a body, changing its type, or resizing or moving a shape can replace the physics shape
// underneath. While the overlap itself goes on, the zone must hear neither an exit nor a second
// enter, and must not miss a stay.
TEST(Contact, ChangesThatRebuildAShapeKeepAnOverlapThatGoesOn) {
    struct Case {
        const char* name;
        std::function<void(Object& crate)> before, change;
    };
    auto nothing = [](Object&) {};
    auto kinematic = [](Object& crate) { addBody(crate, BodyType::Kinematic).setGravityScale(0); };
    auto part = [](Object& crate) { return crate.child("Part"); };
    const std::vector<Case> cases = {
        {"a body added above the shape", nothing, kinematic},
        {"the body's type changed", kinematic,
         [](Object& crate) { crate.get<Body>()->setType(BodyType::Dynamic); }},
        {"the shape resized", nothing,
         [&](Object& crate) { part(crate)->get<host::BoxShape>()->setSize({1.5f, 1.5f}); }},
        {"the shape moved on its object", kinematic,
         [&](Object& crate) { part(crate)->transform().setLocalPosition({0.2f, 0, 0}); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        Object& zone = makeObject(f.app(), "Zone", {0, 0});
        // The zone carries a weightless body because in some cases the crate has none. Nothing
        // moves by itself here, and the changed part, at most 1.5 wide or shifted by 0.2, remains
        // well inside the 4 x 4 zone.
        addBody(zone).setGravityScale(0);
        addBox(zone, {4, 4}, true);
        auto& zl = logOn(zone, "zone", false);
        Object& crate = makeObject(f.app(), "Crate", {0, 0});
        addBox(makeObject(f.app(), "Part", {0, 0}, &crate), {1, 1});
        c.before(crate);
        f.t.step(3);
        // The report names Part, the object that holds the shape, even when the body sits on its
        // parent.
        ASSERT_EQ(f.count("zone enter Part"), 1u) << c.name;
        c.change(crate);
        // Read after the change and before stepping, so the three steps below must add exactly
        // three stays. A gap of a single step would show here even without an exit line.
        int stays = zl.stays;
        f.t.step(3);
        EXPECT_EQ(f.t.app().log().countContaining("zone exit"), 0u) << c.name;
        EXPECT_EQ(f.t.app().log().countContaining("zone enter"), 1u) << c.name;
        EXPECT_EQ(zl.stays, stays + 3) << c.name;
    }
}

TEST(Contact, ATriggerTurnedSolidEndsItsOverlapAndBeginsAContact) {
    Fixture f;
    Object& zone = makeObject(f.app(), "Zone", {0, 0});
    auto& zoneShape = addBox(zone, {4, 1}, true);
    logOn(zone, "zone", false);
    // The zone's top is at 0.5 and the crate's bottom at 0.4, so they overlap from the start. Once
    // the zone is solid the crate has to be pushed up to rest at 1, above the 0.9 where it began.
    Object& crate = makeCrate(f.app(), "Crate", {0, 0.9f});
    f.t.step(3);
    ASSERT_EQ(f.count("zone enter Crate"), 1u);
    zoneShape.setTrigger(false);
    f.t.step(3);
    EXPECT_EQ(f.count("zone exit Crate"), 1u);
    EXPECT_EQ(f.count("zone begin Crate"), 1u);
    f.t.stepSeconds(1);
    EXPECT_GT(crate.transform().position().y, 0.9f) << "pushed out, it rests on the now solid box";
}
