/*
 * Checks that the BestLevel component rewrites its Text from the shared high score on each step,
 * with one loaded scene serving all the cases.
 */
#include <gtest/gtest.h>

#include "flow/BestLevel.h"
#include "host/ui/Text.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

// The line follows the kept high score as it changes; no level reached says so rather
// than boasting of level 0.
TEST(BestLevel, ShowsTheKeptHighScore) {
    testing_support::TestApp::Options o;
    o.services = true;
    testing_support::TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Ui", "components": [{"type": "Canvas"}], "children": [
        {"name": "Best", "components": [{"type": "Text", "Text": "set by the scene"}, {"type": "BestLevel", "text": "Ui/Best"}]}]}]})"))
        << testing::PrintToString(t.errors());
    struct Case {
        int highscore;
        const char* shown;
    };
    // The order makes the score fall as well as rise: after 123, the -3 must replace the old
    // number, and it counts as no level just as 0 does.
    for (Case c : {Case{0, "Best level: none yet"}, Case{7, "Best level: <color=#f2c25c>7</color>"},
                   Case{123, "Best level: <color=#f2c25c>123</color>"}, Case{-3, "Best level: none yet"}}) {
        state::staticinfo::Highscore = c.highscore;
        // The component reads the new score during this step.
        t.step();
        EXPECT_EQ(t.component<host::Text>("Ui/Best")->text(), c.shown) << c.highscore;
    }
}
