/*
 * Runs the same small scene several times, taking one fingerprint after each of three steps, and
 * compares the recordings. Two untouched runs must match; a run altered in one detail must differ
 * at the second fingerprint, with a report that names the detail. The cases share one untouched
 * recording, while each altered run gets an app of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "host/store/Store.h"
#include "support/FrameFingerprint.h"
#include "support/TestApp.h"

using testing_support::FrameFingerprint;
using testing_support::RunFingerprint;
using testing_support::TestApp;

namespace {

// Three frames of a child on a parent, with the profile in memory; `change` runs before
// the second frame.
RunFingerprint threeFrames(const std::function<void(host::App&, host::Object&)>& change) {
    TestApp::Options o;
    o.gameAssets = false;
    o.setup = [](host::App& app) { app.addService<host::Store>(app, ""); };
    TestApp t(o);
    host::Object& parent = t.app().createObject("Parent");
    host::Object& child = t.app().createObject("Child", &parent);
    child.transform().setPosition({0.1f, 2.5f, 0});
    child.transform().setRotation(30);
    FrameFingerprint fingerprint(t.app());
    RunFingerprint run;
    for (int frame = 1; frame <= 3; ++frame) {
        // An empty function tests false, which gives the untouched run. Changing before the step
        // leaves fingerprint 1 equal and puts the difference in fingerprint 2.
        if (frame == 2 && change) change(t.app(), child);
        t.step();
        run.push_back(fingerprint.take());
    }
    return run;
}

}  // namespace

TEST(FrameFingerprint, TellsRunsApartByAnyOfWhatItRecords) {
    const RunFingerprint plain = threeFrames(nullptr);
    // Without this match, a difference found below could not be put down to the change.
    EXPECT_EQ(testing_support::firstDifference(plain, threeFrames(nullptr)), "");

    struct Case {
        const char* what;
        std::function<void(host::App&, host::Object&)> change;
        const char* named;
    };
    // The smallest change moves x from 0.1 to the next float up, about 7.5e-9 away, so a record
    // rounded to a few decimals would miss it.
    const Case cases[] = {
        {"x one step up in the last bit",
         [](host::App&, host::Object& o) {
             host::Vec3 p = o.transform().position();
             o.transform().setPosition({std::nextafter(p.x, 1.0f), p.y, p.z});
         },
         "Parent/Child"},
        {"the rotation", [](host::App&, host::Object& o) { o.transform().setRotation(30.0001f); }, "turned"},
        {"the scale", [](host::App&, host::Object& o) { o.transform().setLocalScale({-1, 1, 1}); }, "scaled"},
        {"the parent switched off", [](host::App&, host::Object& o) { o.parent()->setActive(false); }, "Parent active 00"},
        {"a log line", [](host::App& app, host::Object&) { app.log().warning("something odd"); }, "something odd"},
        {"a stored value", [](host::App& app, host::Object&) { app.service<host::Store>()->setFloat("best", 1.5f); },
         "store best = float 1.5"},
        {"one more object", [](host::App& app, host::Object&) { app.createObject("Extra"); }, "(no more lines)"},
    };
    for (const Case& c : cases) {
        const std::string difference = testing_support::firstDifference(plain, threeFrames(c.change));
        EXPECT_NE(difference.find("fingerprint 2 (frame 2)"), std::string::npos) << c.what << ": " << difference;
        EXPECT_NE(difference.find(c.named), std::string::npos) << c.what << ": " << difference;
    }

    // The two frames left equal the first two of the full run, so only the length can tell these
    // apart.
    RunFingerprint shorter = plain;
    shorter.pop_back();
    EXPECT_NE(testing_support::firstDifference(plain, shorter).find("3 frames"), std::string::npos);
}
