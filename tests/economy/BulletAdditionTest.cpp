/*
 * Presses and upgrades a BulletAddition component and checks the texts it shows and the ammo left
 * in the static state. Screen sets that state, loads a scene with the three texts and runs one
 * step; the tests then call the component directly and read the texts back as one joined string.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/BulletAddition.h"
#include "host/ui/Text.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

using economy::BulletAddition;
using state::staticinfo;
using testing_support::TestApp;

namespace {

struct Screen {
    TestApp t;

    Screen(float ammo, float multiplier) {
        // Set before the scene loads, so the component starts from these values whatever an
        // earlier case left in the statics.
        staticinfo::Ammo = ammo;
        staticinfo::MultiplerBullet = multiplier;
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Screen", "components": [{"type": "BulletAddition", "MultiText": "Multi", "BulletCount": "Count", "PriceT": "Price"}]},
          {"name": "Multi", "components": [{"type": "Text"}]}, {"name": "Count", "components": [{"type": "Text"}]},
          {"name": "Price", "components": [{"type": "Text"}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step();
    }
    BulletAddition& b() { return *t.component<BulletAddition>("Screen"); }
    std::string texts() {
        return t.component<host::Text>("Multi")->text() + " | " + t.component<host::Text>("Count")->text() + " | " +
               t.component<host::Text>("Price")->text();
    }
};

}  // namespace

TEST(BulletAddition, ShowsTheStateAndThePriceOfTheNextDoubling) {
    struct Case {
        float ammo, multiplier;
        const char* shown;
    };
    for (Case c : {Case{10, 1, "x1 | 10 | Cost: 100"}, Case{0, 4, "x4 | 0 | Cost: 400"}, Case{12.5f, 8, "x8 | 12.5 | Cost: 800"}}) {
        Screen s(c.ammo, c.multiplier);
        EXPECT_EQ(s.texts(), c.shown);
    }
}

// A new player (10 bullets, x1) adds a bullet a press: the 90th reaches the first price.
// Each doubling costs 100 times the multiplier and then adds twice as many a press.
TEST(BulletAddition, UpgradesWhenTheBulletsReachThePrice) {
    Screen s(10, 1);
    // 10 + 89 = 99, one short of the price of 100 at x1, so the first Upgrade must be refused.
    for (int i = 0; i < 89; ++i) s.b().AddBullet();
    s.b().Upgrade();
    EXPECT_EQ(s.texts(), "x1 | 99 | Cost: 100") << "refused, the texts written again";
    s.b().AddBullet();
    s.b().Upgrade();
    EXPECT_EQ(s.texts(), "x2 | 0 | Cost: 200") << "exactly the price leaves none";
    s.b().AddBullet();
    EXPECT_EQ(staticinfo::Ammo, 2);
    // 600 at x2 pays 200 and leaves 400 at x4, which is exactly the next price, so the second
    // Upgrade leaves 0.
    staticinfo::Ammo = 600;
    s.b().Upgrade();
    EXPECT_EQ(s.texts(), "x4 | 400 | Cost: 400");
    s.b().Upgrade();
    EXPECT_EQ(s.texts(), "x8 | 0 | Cost: 800");
}
