#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ShopAdopt.h"
#include "economy/ShopMove.h"
#include "economy/ShopScript.h"
#include "host/audio/SoundSource.h"
#include "host/draw/SpriteRenderer.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

using economy::ShopScript;
using state::staticinfo;
using testing_support::TestApp;

namespace {

// One shop item selling weapon 5 for 100 coins, with its bars and its tap sound, and the
// purchase object.
struct Shop {
    TestApp t{options()};

    explicit Shop(const char* tag = "Shop") {
        bool ok = t.loadSceneText(std::string(R"({"objects": [
          {"name": "Adopt", "components": [{"type": "ShopAdopt"}]},
          {"name": "Item", "tag": ")") + tag + R"(", "components": [{"type": "SpriteRenderer"},
            {"type": "ShopScript", "Choice": 5, "SpeedR": 0, "SpreadR": 10, "DamageR": 4,
             "Speed": "Item/Speed", "Spread": "Item/Spread", "Damage": "Item/Damage", "SelectedGunValue": 100},
            {"type": "SoundShop", "ButtonHITS": "Item"}, {"type": "SoundSource", "Clip": "sounds/tap"}],
           "children": [{"name": "Speed"}, {"name": "Spread"}, {"name": "Damage"}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
    }
    static TestApp::Options options() {
        TestApp::Options o;
        o.services = true;
        return o;
    }
    ShopScript& item() { return *t.component<ShopScript>("Item"); }
    void tap() {
        t.app().tap(*t.path("Item"));
        t.step();
    }
    bool owned(int k) { return std::count(staticinfo::Guns.begin(), staticinfo::Guns.end(), k) > 0; }
};

}  // namespace

TEST(ShopScript, BarsShowTheRatings) {
    Shop s;
    s.t.step();
    struct Case {
        const char* bar;
        float width;
    };
    for (Case c : {Case{"Item/Speed", 0.01f}, Case{"Item/Spread", 1.01f}, Case{"Item/Damage", 0.41f}}) {
        host::Vec3 scale = s.t.path(c.bar)->transform().localScale();
        EXPECT_NEAR(scale.x, c.width, 1e-6f) << c.bar;
        EXPECT_NEAR(scale.y, 0.2f, 1e-6f) << c.bar;
        EXPECT_EQ(scale.z, 0) << c.bar;
    }
}

// A purchase needs the price in coins (as a float against the whole price) and the weapon
// not owned; it makes the weapon the current one, owned, paid for, and raises the banner.
TEST(ShopScript, BuysWithEnoughCoinsOnlyWhatIsNotOwned) {
    struct Case {
        const char* what;
        float coins;
        bool ownedBefore;
        bool buys;
    };
    for (Case c : {Case{"more than enough", 250, false, true}, Case{"exactly enough", 100, false, true},
                   Case{"half a coin short", 99.5f, false, false}, Case{"owned already", 500, true, false}}) {
        SCOPED_TRACE(c.what);
        Shop s;
        staticinfo::Coin = c.coins;
        if (c.ownedBefore) staticinfo::Guns.push_back(5);
        s.t.step();
        s.tap();
        EXPECT_EQ(staticinfo::Coin, c.buys ? c.coins - 100 : c.coins);
        EXPECT_EQ(staticinfo::NewGun, c.buys);
        EXPECT_EQ(staticinfo::WeaponChoice, c.buys ? 5 : 0);
        EXPECT_EQ(s.owned(5), c.buys || c.ownedBefore);
        EXPECT_EQ(staticinfo::NeedToSave, c.buys) << "a save is asked for";
        EXPECT_EQ(s.t.component<host::SpriteRenderer>("Item")->color(),
                  (c.buys || c.ownedBefore) ? host::Color(1, 0.5f, 0, 1) : host::Color(1, 1, 1, 1));
        // A second tap never buys twice.
        float left = staticinfo::Coin;
        s.tap();
        EXPECT_EQ(staticinfo::Coin, left);
        EXPECT_EQ(std::count(staticinfo::Guns.begin(), staticinfo::Guns.end(), 5), c.buys || c.ownedBefore ? 1 : 0);
    }
}

TEST(ShopScript, AnItemWithoutTheShopTagNeitherSellsNorSounds) {
    for (const char* tag : {"Shop", "Untagged"}) {
        SCOPED_TRACE(tag);
        Shop s(tag);
        staticinfo::Coin = 1000;
        s.t.step();
        s.tap();
        bool sells = std::string(tag) == "Shop";
        EXPECT_EQ(s.owned(5), sells);
        EXPECT_EQ(s.t.component<host::SoundSource>("Item")->isPlaying(), sells);
    }
}

TEST(ShopScript, ARefusedPurchaseStillSounds) {
    Shop s;
    staticinfo::Coin = 10;
    s.t.step();
    s.tap();
    EXPECT_FALSE(s.owned(5));
    EXPECT_TRUE(s.t.component<host::SoundSource>("Item")->isPlaying());
}

// The purchase object outlives the shop, once: a second visit does not keep another.
TEST(ShopAdopt, OneCopyOutlivesTheShop) {
    TestApp t;
    const char* shop = R"({"objects": [{"name": "Adopt", "components": [{"type": "ShopAdopt"}]}]})";
    for (int visit = 1; visit <= 3; ++visit) {
        ASSERT_TRUE(t.loadSceneText(shop));
        t.step();
    }
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
    t.step();
    EXPECT_EQ(t.named("Adopt").size(), 1u);
}

// The slide takes half a second each way, linearly, between x = 8.5 and x = -16.75, at the
// camera's height; a switch in mid-slide starts the new slide from its far end.
TEST(ShopMove, SlidesBetweenThePagesInHalfASecond) {
    TestApp::Options o;
    o.frameTime = 0.125f;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Cam", "position": [0, 3, -10]},
      {"name": "Pages", "position": [0, 0, 5], "components": [{"type": "ShopMove", "Camera": "Cam"}]}]})"));
    auto x = [&] { return t.path("Pages")->transform().position().x; };
    t.step();
    EXPECT_EQ(t.path("Pages")->transform().position(), (host::Vec3{8.5f, 3, 0}));
    auto* move = t.component<economy::ShopMove>("Pages");
    move->Shopswitch();
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        t.step();
        seen.push_back(x());
    }
    EXPECT_EQ(seen, (std::vector<float>{8.5f, 2.1875f, -4.125f, -10.4375f, -16.75f}));
    move->Shopswitch();
    t.step(2);
    EXPECT_FLOAT_EQ(x(), -10.4375f);
    move->Shopswitch();  // back again in mid-slide: from the first page's end
    t.step();
    EXPECT_EQ(x(), 8.5f);
}
