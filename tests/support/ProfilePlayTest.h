#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "host/store/Store.h"
#include "support/StoreTestSupport.h"
#include "support/TempFolderTest.h"
#include "support/TestApp.h"

namespace testing_support {

// Whole-scene tests of a returning player: a profile stored in `dir` beforehand (with
// "Fnish" and "Named", so no first-run overlay comes up, and whatever `values` adds), then
// the game started on it, coming into a scene from the title, where the profile's holder
// lives.
class ProfilePlayTest : public TempFolderTest {
protected:
    void storeProfile(const std::function<void(host::Store&)>& values) {
        TestApp before(storeAppOptions(dir));
        host::Store& s = *before.app().service<host::Store>();
        s.setInt("Fnish", 0);
        s.setInt("Named", 0);
        values(s);
        s.commit();
    }
    void enterFromTitle(const char* scene, std::uint64_t seed = 1) {
        TestApp::Options o;
        o.services = true;
        o.dataDir = dir;
        o.seed = seed;
        t = std::make_unique<TestApp>(o);
        ASSERT_TRUE(t->loadScene("Title")) << testing::PrintToString(t->errors());
        t->step(3);
        ASSERT_TRUE(t->loadScene(scene)) << testing::PrintToString(t->errors());
        t->step(2);
    }
    void TearDown() override {
        t.reset();
        TempFolderTest::TearDown();
    }
    // A key pressed for a frame, then let go for one.
    void tap(const char* key) {
        t->input().keyDown(key);
        t->step();
        t->input().keyUp(key);
        t->step();
    }

    std::unique_ptr<TestApp> t;
};

}  // namespace testing_support
