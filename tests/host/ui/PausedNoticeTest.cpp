#include <gtest/gtest.h>

#include "host/core/App.h"
#include "host/ui/Canvas.h"
#include "host/ui/PausedNotice.h"
#include "host/ui/Text.h"
#include "support/TestApp.h"

using testing_support::TestApp;

// The game in the background shows why it stands still, over every canvas, through a scene
// load, and the notice goes when the game comes back; a second loss of the focus shows it
// again, once.
TEST(PausedNotice, ShowsWhileTheGameIsInTheBackgroundAndGoesWhenItComesBack) {
    TestApp::Options o;
    o.services = true;
    TestApp t(o);
    auto& notice = t.app().addService<host::PausedNotice>(t.app());
    ASSERT_TRUE(t.loadScene("Home")) << testing::PrintToString(t.errors());
    t.step();
    EXPECT_EQ(notice.notice(), nullptr);

    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        t.app().suspend();
        t.app().suspend();  // a second loss while away: still one notice
        t.step();
        host::Object* shown = notice.notice();
        ASSERT_NE(shown, nullptr);
        int notices = 0;
        t.app().forEachObject([&](host::Object& obj) { notices += obj.name() == "PausedNotice" ? 1 : 0; });
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(t.component<host::Text>("PausedNotice/Title")->text(), "Paused");
        int highest = 0;
        t.app().forEachObject([&](host::Object& obj) {
            if (auto* c = obj.get<host::Canvas>(); c && &obj != shown) highest = std::max(highest, c->sortingOrder());
        });
        EXPECT_GT(shown->get<host::Canvas>()->sortingOrder(), highest) << "over every canvas of the menu";
        if (time == 0) {
            ASSERT_TRUE(t.loadScene("Settings"));
            t.step();
            EXPECT_EQ(notice.notice(), shown) << "kept over a scene load";
        }
        t.app().resume();
        t.step();
        EXPECT_EQ(notice.notice(), nullptr);
        EXPECT_EQ(t.app().find("PausedNotice"), nullptr);
    }
}
