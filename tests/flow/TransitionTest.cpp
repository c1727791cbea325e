/*
 * Checks when the Transition component plays its wipe, judged by the state name of the
 * AnimationPlayer beside it. Every case starts a fresh app, stores the same level under four scene
 * names, sets a build order, loads one scene and reads the state after one frame and again after a
 * second. What varies is the order and the scene loaded, so a changed state can only come from the
 * scene's place in the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/data/SceneData.h"
#include "host/draw/AnimationPlayer.h"
#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

const char* kLevelWithWipe = R"({"objects": [
  {"name": "Transition", "children": [{"name": "Wipe", "components": [
    {"type": "AnimationPlayer", "Animation": "stage_cues"}, {"type": "Transition", "Anim2": "Transition/Wipe"}]}]}]})";

}  // namespace

// The wipe opens a scene only when the scene before it in the build order is the first
// story level; the first scene of the build order and scenes outside it have none before.
TEST(Transition, OpensTheSceneThatFollowsTheFirstStoryLevel) {
    struct Case {
        const char* what;
        std::vector<std::string> order;
        const char* scene;
        const char* state;
    };
    for (const Case& c : {
             Case{"right after it", {"Title", "SampleScene", "Level2", "Story1"}, "Level2", "In"},
             Case{"two after it", {"Title", "SampleScene", "Level2", "Story1"}, "Story1", "default"},
             Case{"the story level itself", {"Title", "SampleScene", "Level2"}, "SampleScene", "default"},
             Case{"first in the order", {"Level2", "SampleScene"}, "Level2", "default"},
             Case{"outside the order", {"Title", "SampleScene"}, "Level2", "default"},
         }) {
        SCOPED_TRACE(c.what);
        TestApp::Options o;
        o.extraAssetRoots = {POCKET_TEST_FIXTURES};
        TestApp t(o);
        host::DataCatalog& data = host::dataCatalog(t.app());
        // All four scenes are stored whatever the build order holds, so the last case can still
        // load Level2 although its order leaves it out.
        for (const char* s : {"Title", "SampleScene", "Level2", "Story1"}) data.putScene(s, kLevelWithWipe);
        data.setBuildOrder(c.order);
        ASSERT_TRUE(t.loadScene(c.scene));
        t.step();
        auto* wipe = t.component<host::AnimationPlayer>("Transition/Wipe");
        EXPECT_EQ(wipe->stateName(), c.state);
        t.step();
        EXPECT_EQ(wipe->stateName(), c.state) << "and nothing else plays over it";
    }
}
