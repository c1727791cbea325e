/*
 * Runs WeaponController inside small scenes built from JSON text and checks what it shows and
 * which statistics it sets. The cases follow one order: build a TestApp, fill staticinfo::Guns,
 * load the scene, step once so the component is running, then call Switch directly in place of a
 * key press. Results are read partly from the component and partly from static members of
 * WeaponController, which are shared by the whole process. That is why the cases set the owned
 * weapons anew and build an app of their own.
 */
#include <gtest/gtest.h>

#include "state/staticinfo.h"
#include "support/TestApp.h"
#include "weapons/WeaponController.h"

using state::staticinfo;
using host::PictureData;
using testing_support::TestApp;
using weapons::WeaponController;

namespace {

TestApp::Options opts() {
    TestApp::Options o;
    o.services = true;
    return o;
}

struct Step {
    const char* name;  // what the weapon text shows after the press
    // The value WeaponController::SelectChoice must have at the same moment, which is the index of
    // the weapon held.
    int selectChoice;
};

}  // namespace

// Walks the owned weapons press by press and compares both the shown name and the chosen index
// after each one.
TEST(WeaponController, SwitchCyclesTheOwnedWeaponsInIndexOrder) {
    struct Case {
        std::vector<int> owned;
        std::vector<Step> afterPresses;  // the first entry is the state right after start
    };
    // With {3, 4} the third entry repeats the second: from 4 the upward search finds nothing, so
    // that press changes nothing and the next one begins again from the low end. The last case
    // owns both weapons twice and expects the same walk, so duplicates must not add extra stops.
    const Case cases[] = {
        {{3, 4}, {{"Shuriken", 3}, {"Empty Hand", 4}, {"Empty Hand", 4}, {"Shuriken", 3}, {"Empty Hand", 4}}},
        {{0, 3, 4, 9},
         {{"Shuriken", 3},
          {"Empty Hand", 4},
          {"The Holy Banana", 9},
          {"The Holy Banana", 9},  // the search passes 10: no change
          {"Assault Rifle", 0},
          {"Shuriken", 3}}},
        {{3, 4, 4, 3}, {{"Shuriken", 3}, {"Empty Hand", 4}, {"Empty Hand", 4}, {"Shuriken", 3}}},
    };
    for (const auto& c : cases) {
        TestApp t(opts());
        staticinfo::Guns = c.owned;
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "W", "components": [{"type": "WeaponController"}]}]})"));
        t.step();
        auto* w = t.component<WeaponController>("W");
        for (std::size_t i = 0; i < c.afterPresses.size(); ++i) {
            // Entry 0 is checked before any press, so five entries mean four presses.
            if (i > 0) w->Switch();
            t.step();
            EXPECT_EQ(w->chosenText(), c.afterPresses[i].name) << testing::PrintToString(c.owned) << " press " << i;
            EXPECT_EQ(WeaponController::SelectChoice, c.afterPresses[i].selectChoice) << "press " << i;
        }
    }
}

TEST(WeaponController, EachRowSetsItsStatistics) {
    struct Row {
        int index;
        float speed, spread, damage;
        bool multishot;
        float kind;
    };
    // Index 4 has no row because the empty hand sets no statistics; the next test covers it. The
    // values are small whole numbers, which a float holds exactly, so plain equality is enough.
    const Row rows[] = {{0, 4, 2, 5, false, 1},   {1, 8, 5, 7, true, 1},  {2, 2, 4, 2, false, 1},
                        {3, 8, 0, 2, false, 0},   {5, 4, 1, 6, false, 1}, {6, 5, 5, 6, false, 1},
                        {7, 8, 0, 8, false, 1},   {8, 1, 5, 8, true, 1},  {9, 6, 5, 20, false, 2},
                        {10, 0, 0, 100, true, 3}};
    for (const Row& r : rows) {
        TestApp t(opts());
        staticinfo::Guns = {r.index, 3};
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "W", "components": [{"type": "WeaponController"}]}]})"));
        t.step();
        auto* w = t.component<WeaponController>("W");
        // Select is set to the wanted index first, so a single press must apply exactly this
        // weapon and no walk through the list is needed.
        w->Select = r.index;
        w->Switch();
        EXPECT_EQ(WeaponController::CurrentSpeed, r.speed) << r.index;
        EXPECT_EQ(WeaponController::CurrentSpread, r.spread) << r.index;
        EXPECT_EQ(WeaponController::CurrentDamage, r.damage) << r.index;
        EXPECT_EQ(WeaponController::Multishot, r.multishot) << r.index;
        EXPECT_EQ(WeaponController::BulletOS, r.kind) << r.index;
        EXPECT_TRUE(WeaponController::Equipped) << r.index;
    }
}

TEST(WeaponController, TheEmptyHandKeepsThePreviousWeaponsStatisticsAndPicture) {
    struct Case {
        std::vector<int> owned;
        int previous;         // the weapon held before the empty hand
        const char* picture;  // what the hand still shows
        float damage, kind;
    };
    // Each weapon has a picture of its own, so the one that stays can only be the last one
    // applied; the banana reaches the empty hand only after the search has passed 10.
    const Case cases[] = {
        {{3, 4}, 3, "weapons/shuriken", 2, 0},
        {{0, 4}, 0, "weapons/assault_rifle", 5, 1},
        {{4, 9}, 9, "weapons/holy_banana", 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        TestApp t(opts());
        staticinfo::Guns = c.owned;
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "W", "components": [
          {"type": "SpriteRenderer"}, {"type": "WeaponController", "sr": "W",
           "AssaultRifle": "weapons/assault_rifle", "Shuriken": "weapons/shuriken", "Shotgun": "weapons/shotgun",
           "Uzi": "weapons/uzi", "ScopedARR": "weapons/scoped_ar", "Pistoll": "weapons/pistol",
           "Minisniperr": "weapons/mini_sniper", "Minigunn": "weapons/minigun", "Banananaaa": "weapons/holy_banana",
           "Matrixx": "weapons/nine_to_five"}]}]})"))
            << testing::PrintToString(t.errors());
        t.step();
        auto* w = t.component<WeaponController>("W");
        auto* sr = t.path("W")->get<host::SpriteRenderer>();
        w->Select = c.previous;
        w->Switch();
        ASSERT_EQ(sr->picture().name(), c.picture);
        // The address of the picture's data is kept as well as its name, so a picture that was set
        // again under the same name from other data would be noticed.
        const PictureData* held = sr->picture().data();

        // From 3 or 0 one press reaches the hand. From 9 it takes two, since the first finds
        // nothing above. The limit of three keeps a broken search from looping forever.
        for (int press = 0; press < 3 && w->chosenText() != "Empty Hand"; ++press) w->Switch();
        ASSERT_EQ(w->chosenText(), "Empty Hand");
        // One more frame runs before the checks, so per-frame work in the controller also gets its
        // chance to disturb what should stay.
        t.step();
        EXPECT_FALSE(WeaponController::Equipped);
        EXPECT_EQ(WeaponController::CurrentDamage, c.damage);
        EXPECT_EQ(WeaponController::BulletOS, c.kind);
        ASSERT_TRUE(sr->picture());
        EXPECT_EQ(sr->picture().name(), c.picture);
        EXPECT_EQ(sr->picture().data(), held);  // untouched since the weapon put it there
    }
}

TEST(WeaponController, AWeaponBoughtLaterIsSelectableAtOnce) {
    TestApp t(opts());
    staticinfo::Guns = {3, 4};
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "W", "components": [{"type": "WeaponController"}]}]})"));
    t.step();
    auto* w = t.component<WeaponController>("W");
    // AddWeapon takes no argument; the choice is handed over through WeaponChoice, which therefore
    // has to be set first.
    staticinfo::WeaponChoice = 7;
    staticinfo::AddWeapon();
    // No step runs between the purchase and these presses, so Switch has to see the current list
    // and not one remembered from the start.
    w->Switch();  // 4
    w->Switch();  // 7, bought a moment ago
    EXPECT_EQ(w->chosenText(), "Mini Sniper");
}
