#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include "economy/ShopFocus.h"
#include "host/draw/Camera.h"
#include "host/draw/SpriteRenderer.h"
#include "host/store/Store.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "state/staticinfo.h"
#include "support/ProfilePlayTest.h"
#include "support/StoreTestSupport.h"
#include "support/TestApp.h"
#include "support/UiTestSupport.h"

using state::staticinfo;
using testing_support::TestApp;

namespace {

// A returning player with 5000 coins and only the weapons everyone has comes into the shop
// from the title, as the holder of the profile has to be there.
class ShopPlay : public testing_support::ProfilePlayTest {
protected:
    void SetUp() override {
        ProfilePlayTest::SetUp();
        storeProfile([](host::Store& s) {
            s.setText("Name", "Kenji");
            s.setFloat("Ammo", 10);
            s.setFloat("MultiplerBullet", 1);
            s.setFloat("Coin", 5000);
            s.setFloat("Sound", 1);
            s.setInt("Gun3", 1);
            s.setInt("Gun4", 1);
        });
        enterFromTitle("Shop");
    }

    std::string coins() { return t->component<host::Text>("ShopUi/Coins/Count")->text(); }
    bool owned(int weapon) { return std::count(staticinfo::Guns.begin(), staticinfo::Guns.end(), weapon) == 1; }
    host::Color card(const char* item) { return t->component<host::SpriteRenderer>(item)->color(); }
    int banner() { return t->component<host::Canvas>("NewWeapon")->sortingOrder(); }
    std::string bannerPicture() { return t->component<host::Image>("NewWeapon/Banner")->picture().name(); }
    std::string framed() {
        host::Object* o = t->component<economy::ShopFocus>("ShopUi")->focused();
        return o ? o->name() : "";
    }
    float pagesX() { return t->path("Pages")->transform().position().x; }
    // Where an item's card is on the screen.
    host::Vec2 onScreen(const char* item) {
        return host::Camera::main(t->app())->worldToScreen(t->path(item)->transform().position());
    }

};

const host::Color kOrange{1, 0.5f, 0, 1};
const host::Color kWhite{1, 1, 1, 1};

}  // namespace

// The second page slides in from its arrow; the keys frame the banana there and Enter buys
// it; back on the first page, a tap buys the pistol. Each purchase takes its price, owns the
// weapon, turns its card orange and raises the banner with its picture, which Enter or a
// click closes; while the banner is up the keys do not reach the shop. The profile on disk
// has it all.
TEST_F(ShopPlay, BuyingByKeysOnTheSecondPageAndByATapOnTheFirst) {
    ASSERT_EQ(t->app().sceneName(), "Shop");
    EXPECT_EQ(coins(), "5000");
    EXPECT_LT(banner(), -50);
    EXPECT_FALSE(t->path("ShopUi/Previous")->activeSelf());

    testing_support::click(*t, testing_support::centreOf(*t, "ShopUi/Next"));
    t->stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(pagesX(), -16.75f);
    EXPECT_TRUE(t->path("ShopUi/Previous")->activeSelf());
    EXPECT_FALSE(t->path("ShopUi/Next")->activeSelf());

    tap("right");  // shows the frame on the page's first card
    EXPECT_EQ(framed(), "shotgun");
    tap("right");
    ASSERT_EQ(framed(), "holy_banana");
    EXPECT_FALSE(owned(9));
    tap("return");
    EXPECT_EQ(coins(), "3400");
    EXPECT_TRUE(owned(9));
    EXPECT_EQ(card("Pages/Page2/holy_banana"), kOrange);
    EXPECT_EQ(card("Pages/Page2/shotgun"), kWhite);
    EXPECT_EQ(banner(), 10);
    EXPECT_EQ(bannerPicture(), "weapons/banner_holy_banana");

    tap("left");  // heard by the banner only
    EXPECT_EQ(framed(), "holy_banana");
    tap("return");
    EXPECT_LT(banner(), -50);
    EXPECT_EQ(coins(), "3400");

    // Left twice: past the page's edge onto the first page's nearest card.
    tap("left");
    tap("left");
    EXPECT_EQ(framed(), "assault_rifle");
    t->stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(pagesX(), 8.5f);

    testing_support::click(*t, onScreen("Pages/Page1/pistol"));
    t->step();
    EXPECT_EQ(coins(), "3150");
    EXPECT_TRUE(owned(6));
    EXPECT_EQ(card("Pages/Page1/pistol"), kOrange);
    EXPECT_EQ(banner(), 10);
    EXPECT_EQ(bannerPicture(), "weapons/banner_pistol");
    EXPECT_EQ(framed(), "") << "a pointer in use hides the frame";
    testing_support::click(*t, testing_support::centreOf(*t, "NewWeapon/Close"));
    t->step();
    EXPECT_LT(banner(), -50);

    // An owned weapon is not sold again, by a tap or the keys.
    testing_support::click(*t, onScreen("Pages/Page1/pistol"));
    t->step(2);
    EXPECT_EQ(coins(), "3150");
    EXPECT_LT(banner(), -50);

    std::string error;
    auto rows = testing_support::readProfileFile(dir + "/profile.db", &error);
    ASSERT_TRUE(rows) << error;
    EXPECT_EQ(std::get<float>(rows->at("Coin")), 3150.0f);
    EXPECT_EQ(std::get<int>(rows->at("Gun9")), 1);
    EXPECT_EQ(std::get<int>(rows->at("Gun6")), 1);
    EXPECT_EQ(rows->count("Gun2"), 0u);
    EXPECT_TRUE(t->errors().empty()) << testing::PrintToString(t->errors());
}

// Escape (and the back button) leave for the menu, but not while the banner is up: then
// Escape only closes it.
TEST_F(ShopPlay, EscapeClosesTheBannerFirstThenLeaves) {
    tap("down");
    tap("return");  // the Uzi, the first card
    ASSERT_EQ(banner(), 10);
    tap("escape");
    EXPECT_LT(banner(), -50);
    EXPECT_EQ(t->app().sceneName(), "Shop");
    tap("escape");
    EXPECT_EQ(t->app().sceneName(), "Home");
    EXPECT_TRUE(owned(2));
}
