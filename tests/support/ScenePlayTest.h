#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/physics/Body.h"
#include "host/ui/Button.h"
#include "support/TestApp.h"

namespace testing_support {

// A whole-scene test plays the game's own scenes with every service, at 60 frames a
// second, the way a player does: keys tapped and held, buttons pressed, frames run until
// something is seen.
class ScenePlayTest : public testing::Test {
protected:
    ScenePlayTest() : t(options()) {}

    static TestApp::Options options() {
        TestApp::Options o;
        o.services = true;
        o.frameTime = 1.0f / 60;
        return o;
    }

    void press(const char* path) {
        host::Object* o = t.path(path);
        ASSERT_NE(o, nullptr) << path;
        o->get<host::Button>()->press();
    }
    // From the title through one of the menu's buttons into its scene, as a player comes in.
    // Callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void enterFromTheMenu(const char* button, const char* scene) {
        ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
        t.step(3);
        press("TitleUi/Start");
        t.step(2);
        ASSERT_EQ(t.app().sceneName(), "Home");
        std::string path = "Menu/Panel/";
        path += button;
        press(path.c_str());
        t.step(2);
        ASSERT_EQ(t.app().sceneName(), scene) << testing::PrintToString(t.errors());
    }
    host::Object& player() { return *t.app().find("Player_Obj"); }
    host::Vec3 where() { return player().transform().position(); }
    host::Body& body() { return *player().get<host::Body>(); }
    // Runs frames until `done` holds, at most `seconds` of game time.
    bool until(float seconds, const std::function<bool()>& done) {
        for (float s = 0; s < seconds; s += 1.0f / 60) {
            t.step();
            if (done()) return true;
        }
        return false;
    }
    void tap(const char* key) {
        t.input().keyDown(key);
        t.step();
        t.input().keyUp(key);
        t.step();
    }

    TestApp t;
};

}  // namespace testing_support
