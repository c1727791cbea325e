/*
 * Exercises the ways to look things up in a loaded scene: by tag, by name, by slash-separated
 * path, and by component type. Each test loads a small scene into its own TestApp, then changes
 * tags, names or active flags and looks again, so an index that went stale would show. Active
 * state is the main dividing line: tag and name lookups skip inactive objects, while a path
 * reaches them.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"

using testing_support::TestApp;

namespace {
TestApp::Options opts() {
    TestApp::Options o;
    o.gameAssets = false;
    return o;
}

// Turns objects into names, so that a failed comparison prints readable text and the order is
// checked too.
std::vector<std::string> names(const std::vector<host::Object*>& objs) {
    std::vector<std::string> out;
    for (auto* o : objs) out.push_back(o->name());
    return out;
}
}  // namespace

TEST(Find, ByTagInCreationOrderSkippingInactiveObjects) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "E1", "tag": "Enemy"},
      {"name": "Hidden", "tag": "Enemy", "active": false},
      {"name": "P", "children": [{"name": "E2", "tag": "Enemy"}]},
      {"name": "Plain"},
      {"name": "E3", "tag": "Enemy"}
    ]})"));
    // E2 is a child of P yet comes before E3: creation follows the scene text, going into children
    // before the next sibling.
    EXPECT_EQ(names(t.app().findAllWithTag("Enemy")), (std::vector<std::string>{"E1", "E2", "E3"}));
    EXPECT_EQ(t.app().findWithTag("Enemy")->name(), "E1");
    EXPECT_EQ(t.app().findWithTag("enemy"), nullptr);  // tags compare exactly
    EXPECT_TRUE(t.app().findAllWithTag("Nobody").empty());

    // A retagged object takes its creation place, not the end of the list.
    t.path("Plain")->setTag("Enemy");
    // E1 drops out once inactive, and Plain, created between P's child E2 and E3, lands between
    // them.
    t.path("E1")->setActive(false);
    EXPECT_EQ(names(t.app().findAllWithTag("Enemy")), (std::vector<std::string>{"E2", "Plain", "E3"}));
    // Hidden was created after E1 and before E2; with E1 inactive it is now the first active
    // match.
    t.path("Hidden")->setActive(true);
    EXPECT_EQ(t.app().findWithTag("Enemy")->name(), "Hidden");
}

TEST(Find, ByNameAndByPath) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Canvas", "children": [{"name": "Hud", "children": [{"name": "Heart1"}]}]},
      {"name": "Twin", "active": false},
      {"name": "Twin", "tag": "Second"}
    ]})"));
    EXPECT_EQ(t.app().find("Heart1"), t.path("Canvas/Hud/Heart1"));
    // By name, only active objects count; by path, any.
    EXPECT_EQ(t.app().find("Twin")->tag(), "Second");
    // The path gives the first Twin, the inactive one that the name lookup above passed over.
    EXPECT_FALSE(t.path("Twin")->activeSelf());
    EXPECT_EQ(t.path("Canvas/Nope"), nullptr);
    EXPECT_EQ(t.path(""), nullptr);
    EXPECT_EQ(t.path("Canvas/Hud/Heart1")->path(), "Canvas/Hud/Heart1");
    // A renamed object is found under its new name only.
    t.path("Canvas/Hud/Heart1")->setName("Heart9");
    // Looking up the old name would still succeed if setName left an earlier name entry behind.
    EXPECT_EQ(t.app().find("Heart1"), nullptr);
    EXPECT_NE(t.app().find("Heart9"), nullptr);
}

TEST(Find, ComponentsOnTheObjectOrBelow) {
    struct Marker : host::Behaviour {};
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A", "children": [
      {"name": "Off", "active": false}, {"name": "B", "children": [{"name": "C"}]}]}]})"));
    auto& off = t.path("A/Off")->add<Marker>();
    auto& deep = t.path("A/B/C")->add<Marker>();
    EXPECT_EQ(t.path("A")->get<Marker>(), nullptr);
    // Off stands before B among the children but is inactive, so the default search passes it and
    // goes two levels down to C.
    EXPECT_EQ(t.path("A")->getInChildren<Marker>(), &deep);
    // With true, inactive objects count as well, and Off is met first.
    EXPECT_EQ(t.path("A")->getInChildren<Marker>(true), &off);
}
