#include <gtest/gtest.h>

#include <string>

#include "flow/DisableD.h"
#include "flow/FirstTimeD.h"
#include "host/store/Store.h"
#include "host/ui/Canvas.h"
#include "host/ui/TextInput.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

using flow::FirstTimeD;
using state::staticinfo;
using testing_support::TestApp;

namespace {

// The first-run overlays as the menu holds them: the tutorial (in front) with three pages
// of two parts, the name entry behind it, both raised as the holder raises them.
struct FirstRun {
    TestApp t{options()};

    FirstRun() {
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Tutorial", "tag": "FirstTime", "components": [{"type": "Canvas", "SortingOrder": 11},
            {"type": "FirstTimeD", "tt1": "Tutorial/P1a", "First": "Tutorial/P1b", "tt2": "Tutorial/P2a",
             "Second": "Tutorial/P2b", "tt3": "Tutorial/P3a", "Third": "Tutorial/P3b", "thang": "Tutorial",
             "NameCanvas": "NameEntry", "inputField": "NameEntry/Field"}],
           "children": [{"name": "P1a"}, {"name": "P1b"}, {"name": "P2a"}, {"name": "P2b"}, {"name": "P3a"}, {"name": "P3b"}]},
          {"name": "NameEntry", "tag": "NameEnter", "components": [{"type": "Canvas", "SortingOrder": 9}],
           "children": [{"name": "Field", "components": [{"type": "RectLayout", "Size": [100, 16]},
                                                         {"type": "TextInput", "MaxLength": 40}]}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step();
    }
    static TestApp::Options options() {
        TestApp::Options o;
        o.services = true;
        return o;
    }
    FirstTimeD& tutorial() { return *t.component<FirstTimeD>("Tutorial"); }
    int order(const char* canvas) { return t.component<host::Canvas>(canvas)->sortingOrder(); }
    // Which page shows: 0 for none; -1 when the two parts of a page disagree or two show.
    int page() {
        int shown = 0;
        for (int k = 1; k <= 3; ++k) {
            bool a = t.path("Tutorial/P" + std::to_string(k) + "a")->activeSelf();
            bool b = t.path("Tutorial/P" + std::to_string(k) + "b")->activeSelf();
            if (a != b) return -1;
            if (a) shown = shown ? -1 : k;
        }
        return shown;
    }
    host::Store& store() { return *t.app().service<host::Store>(); }
};

}  // namespace

TEST(FirstTimeD, PagesThroughTheTutorialThenShowsTheNameEntry) {
    FirstRun f;
    EXPECT_EQ(f.page(), 1);
    for (int k = 2; k <= 3; ++k) {
        f.tutorial().Next();
        f.t.step();
        EXPECT_EQ(f.page(), k);
        EXPECT_EQ(f.order("Tutorial"), 11);
    }
    f.tutorial().Next();
    f.t.step();
    EXPECT_EQ(f.page(), 0);
    EXPECT_EQ(f.order("Tutorial"), -65);
    EXPECT_GT(f.order("NameEntry"), f.order("Tutorial")) << "the name entry is in front now";
    f.tutorial().Next();
    f.t.step();
    EXPECT_EQ(f.page(), 0);
    EXPECT_EQ(f.order("Tutorial"), -65);
}

// A name is taken when it has 1 to 12 characters and is not all spaces: it is stored and
// read back as the player's name, and the entry goes away. Anything else leaves the entry
// up and the name as it was.
TEST(FirstTimeD, TakesANameOfOneToTwelveCharacters) {
    struct Case {
        const char* typed;
        bool taken;
    };
    for (Case c : {Case{"Kenji", true}, Case{" Mai ", true}, Case{"Ōkami-dō", true}, Case{"A", true},
                   Case{"TwelveLetter", true}, Case{"", false}, Case{"   ", false}, Case{"ThirteenChars", false}}) {
        SCOPED_TRACE(c.typed);
        FirstRun f;
        f.t.component<host::TextInput>("NameEntry/Field")->setText(c.typed);
        f.tutorial().Named();
        f.t.step();
        EXPECT_EQ(staticinfo::Name, c.taken ? c.typed : "Wumbles");
        EXPECT_EQ(f.store().has("Name"), c.taken);
        EXPECT_EQ(f.store().has("Fnish"), c.taken);
        EXPECT_EQ(f.store().getText("Name"), c.taken ? c.typed : "");
        EXPECT_EQ(f.order("NameEntry"), c.taken ? -65 : 9);
    }
}

TEST(DisableD, LowersTheBannerOnceItExists) {
    TestApp t;
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Close", "components": [{"type": "DisableD"}]},
      {"name": "Banner", "tag": "Untagged", "components": [{"type": "Canvas", "SortingOrder": 10}]}]})"));
    t.step();
    auto* d = t.component<flow::DisableD>("Close");
    d->Disable();
    t.step(3);
    EXPECT_TRUE(d->DisableF) << "no banner yet: the close waits";
    host::Object* banner = t.path("Banner");
    EXPECT_EQ(banner->get<host::Canvas>()->sortingOrder(), 10);
    banner->setTag("GunShow");
    t.step();
    EXPECT_FALSE(d->DisableF);
    EXPECT_EQ(banner->get<host::Canvas>()->sortingOrder(), -60);
    // Raised again later (another purchase): it stays up until the next close.
    banner->get<host::Canvas>()->setSortingOrder(10);
    t.step();
    EXPECT_EQ(banner->get<host::Canvas>()->sortingOrder(), 10);
}
