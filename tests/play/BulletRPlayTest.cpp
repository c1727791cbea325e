#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "host/store/Store.h"
#include "host/ui/Text.h"
#include "host/ui/Ui.h"
#include "state/staticinfo.h"
#include "support/ProfilePlayTest.h"
#include "support/StoreTestSupport.h"
#include "support/TestApp.h"
#include "support/UiTestSupport.h"

using state::staticinfo;
using testing_support::TestApp;

namespace {

// A player with 97 shuriken and no doubling yet on the ammunition screen, come from the
// title so that the profile's holder is there.
class BulletRPlay : public testing_support::ProfilePlayTest {
protected:
    void SetUp() override {
        ProfilePlayTest::SetUp();
        storeProfile([](host::Store& s) {
            s.setFloat("Coin", 100);
            s.setFloat("Ammo", 97);
            s.setFloat("MultiplerBullet", 1);
            s.setFloat("Sound", 1);
        });
        enterFromTitle("BulletR");
    }
    std::string text(const char* path) { return t->component<host::Text>(path)->text(); }
    std::string texts() {
        return text("AmmoUi/Panel/Stock/Value") + " " + text("AmmoUi/Panel/Multiplier/Value") + " " +
               text("AmmoUi/Panel/Price");
    }
    void click(const char* path) { testing_support::click(*t, testing_support::centreOf(*t, path)); }
};

}  // namespace

// From 97 shuriken: doubling is refused (the texts are written again, unchanged) until
// "+ bullets" has brought the stock to the price; then the doubling takes it, and the next
// "+ bullets" adds the new multiplier's worth. The buttons work by the mouse and the keys,
// and the profile on disk has the result.
TEST_F(BulletRPlay, PressingUntilTheFirstDoubling) {
    EXPECT_EQ(texts(), "97 x1 Cost: 100");
    struct Press {
        const char* button;  // by a click; "return": Enter on the focused button
        const char* after;
    };
    const Press presses[] = {
        {"AmmoUi/Panel/Double", "97 x1 Cost: 100"}, {"AmmoUi/Panel/Add", "98 x1 Cost: 100"},
        {"return", "99 x1 Cost: 100"},              {"return", "100 x1 Cost: 100"},
        {"AmmoUi/Panel/Double", "0 x2 Cost: 200"},  {"AmmoUi/Panel/Add", "2 x2 Cost: 200"},
        {"AmmoUi/Panel/Double", "2 x2 Cost: 200"},
    };
    host::Ui& ui = testing_support::uiOf(*t);
    for (const Press& p : presses) {
        if (std::string(p.button) == "return") {
            // The first arrow puts the focus on the first button, "+ bullets".
            if (!ui.focus()) tap("down");
            ASSERT_NE(ui.focus(), nullptr);
            EXPECT_EQ(ui.focus()->object().path(), "AmmoUi/Panel/Add");
            tap("return");
        } else {
            click(p.button);
        }
        EXPECT_EQ(texts(), p.after) << p.button;
    }
    EXPECT_EQ(staticinfo::Ammo, 2);
    EXPECT_EQ(staticinfo::MultiplerBullet, 2);

    t->stepSeconds(5.5f);  // the holder's save every 5 seconds
    std::string error;
    auto rows = testing_support::readProfileFile(dir + "/profile.db", &error);
    ASSERT_TRUE(rows) << error;
    EXPECT_EQ(std::get<float>(rows->at("Ammo")), 2.0f);
    EXPECT_EQ(std::get<float>(rows->at("MultiplerBullet")), 2.0f);

    tap("escape");
    EXPECT_EQ(t->app().sceneName(), "Home");
    EXPECT_TRUE(t->errors().empty()) << testing::PrintToString(t->errors());
}
