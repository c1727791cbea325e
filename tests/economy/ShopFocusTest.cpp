#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ShopFocus.h"
#include "economy/ShopMove.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using economy::ShopFocus;
using testing_support::TestApp;

namespace {

// Two pages as the shop lays them out: the first with a row of three over a row of two,
// the second with one item over another, and the frame and the two page arrows.
// Every item records its taps.
std::string item(const char* name, float x, float y) {
    std::string s = R"({"name": ")";
    s += name;
    s += R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y);
    s += R"(], "components": [{"type": "ShopScript", "SelectedGunValue": 100000}, {"type": "Recorder", "Name": ")";
    s += name;
    s += R"(", "Physics": false}]})";
    return s;
}

struct Pages {
    TestApp t{options()};

    Pages() {
        std::string scene = R"({"objects": [
          {"name": "Cam", "position": [0, 0, -10]},
          {"name": "Pages", "position": [8.5, 0], "components": [{"type": "ShopMove", "Camera": "Cam"}], "children": [
            {"name": "Page1", "position": [-8.5, 0], "children": [)";
        scene += item("A", -3, 1) + ", " + item("B", 0, 1) + ", " + item("C", 3, 1) + ", ";
        scene += item("D", -1.5, -1) + ", " + item("E", 1.5, -1) + R"(, {"name": "Sign", "position": [3, -1]}]},
            {"name": "Page2", "position": [16.75, 0], "children": [)";
        scene += item("F", 0, 1) + ", " + item("G", 0, -1) + R"(]}]},
          {"name": "Frame", "position": [0, 0, -1]},
          {"name": "Previous"}, {"name": "Next"},
          {"name": "Shop", "components": [{"type": "ShopFocus", "Pages": "Pages", "Page1": "Pages/Page1",
            "Page2": "Pages/Page2", "Frame": "Frame", "Previous": "Previous", "Next": "Next"}]}]})";
        if (!t.loadSceneText(scene)) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step();
    }
    static TestApp::Options options() {
        TestApp::Options o;
        o.registerClasses = testing_support::registerTestClasses;
        return o;
    }
    ShopFocus& focus() { return *t.component<ShopFocus>("Shop"); }
    std::string framed() {
        host::Object* o = focus().focused();
        return o ? o->name() : "";
    }
    // Taps of every item.
    std::size_t taps() {
        std::size_t n = 0;
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) n += t.log().count(std::string(name) + " tapped");
        return n;
    }
    bool firstPage() { return t.component<economy::ShopMove>("Pages")->Switch == 1; }
    void go(char way) {
        ShopFocus& f = focus();
        switch (way) {
        case 'l': f.Left(); break;
        case 'r': f.Right(); break;
        case 'u': f.Up(); break;
        case 'd': f.Down(); break;
        default: f.Choose(); break;
        }
        t.step();
    }
};

}  // namespace

// Each move from the last: the first only shows the frame; moves go to the nearest item
// that way (of two as near, the first; one more off to the side than ahead is not that
// way), stay at an edge with nowhere to go, and turn the page at the edge between the
// pages, coming in on the row nearest the one left.
TEST(ShopFocus, ArrowsWalkThePagesAndTurnThemAtTheEdge) {
    Pages p;
    EXPECT_EQ(p.framed(), "");
    EXPECT_FALSE(p.t.path("Frame")->activeSelf());
    struct Step {
        char way;
        const char* framed;
        bool firstPage;
    };
    const Step steps[] = {
        {'d', "A", true},  {'r', "B", true},  {'d', "D", true},  {'r', "E", true},  {'l', "D", true},
        {'l', "D", true},  {'u', "A", true},  {'u', "A", true},  {'r', "B", true},  {'r', "C", true},
        {'r', "F", false}, {'d', "G", false}, {'r', "G", false}, {'l', "E", true},  {'r', "G", false},
        {'u', "F", false}, {'l', "C", true},
    };
    for (const Step& s : steps) {
        p.go(s.way);
        EXPECT_EQ(p.framed(), s.framed) << "after '" << s.way << "'";
        EXPECT_EQ(p.firstPage(), s.firstPage) << "after '" << s.way << "'";
    }
    EXPECT_EQ(p.taps(), 0u);
}

// The frame rides on the framed item while the page slides, and only the arrow towards
// the other page is shown.
TEST(ShopFocus, TheFrameFollowsItsItemAndOneArrowShows) {
    Pages p;
    EXPECT_FALSE(p.t.path("Previous")->activeSelf());
    EXPECT_TRUE(p.t.path("Next")->activeSelf());
    for (char way : {'r', 'r', 'r', 'r'}) p.go(way);
    ASSERT_EQ(p.framed(), "F");
    for (int frame = 0; frame < 40; ++frame) {
        host::Vec3 f = p.t.path("Frame")->transform().position();
        host::Vec3 item = p.t.path("Pages/Page2/F")->transform().position();
        ASSERT_NEAR(f.x, item.x, 1e-5f) << "frame " << frame;
        ASSERT_NEAR(f.y, item.y, 1e-5f) << "frame " << frame;
        EXPECT_EQ(f.z, -1) << "the frame keeps its own depth";
        p.t.step();
    }
    EXPECT_NEAR(p.t.path("Frame")->transform().position().x, 0, 1e-5f) << "at rest in the middle of the screen";
    EXPECT_TRUE(p.t.path("Previous")->activeSelf());
    EXPECT_FALSE(p.t.path("Next")->activeSelf());
}

// Enter taps the framed item as a finger would, once; with no frame shown it only shows
// it. A pointer press hides the frame, and a page turned under it by the arrow buttons
// leaves it behind: the next move starts on the shown page.
TEST(ShopFocus, ChooseTapsTheFramedItemAndAPointerOrAPageTurnHidesTheFrame) {
    Pages p;
    p.go('c');
    EXPECT_EQ(p.framed(), "A");
    EXPECT_EQ(p.taps(), 0u);
    p.go('r');
    p.go('c');
    EXPECT_EQ(p.t.log().count("B tapped"), 1u);
    EXPECT_EQ(p.taps(), 1u);

    p.t.input().pointerDown();
    p.t.step();
    p.t.input().pointerUp();
    p.t.step();
    EXPECT_EQ(p.framed(), "");
    EXPECT_FALSE(p.t.path("Frame")->activeSelf());
    p.go('c');
    EXPECT_EQ(p.framed(), "B") << "shown again where it was";
    EXPECT_EQ(p.taps(), 1u);

    p.t.component<economy::ShopMove>("Pages")->Shopswitch();
    p.t.step();
    EXPECT_EQ(p.framed(), "");
    p.go('l');
    EXPECT_EQ(p.framed(), "F");
    EXPECT_FALSE(p.firstPage());
}
