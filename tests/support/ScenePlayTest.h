#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/physics/Body.h"
#include "host/ui/Button.h"
#include "support/TestApp.h"

namespace testing_support {

// How a player gets from the main menu to each scene of the game: the buttons pressed in
// turn, each on the screen the one before it led to. `escapeHome`: Escape on the scene
// goes back to the main menu (a menu screen; a level pauses instead). `chest`: the way
// needs a chest to spend.
struct MenuRoute {
    const char* scene;
    std::vector<const char*> buttons;
    bool escapeHome;
    bool chest = false;
};
inline const std::vector<MenuRoute>& menuRoutes() {
    static const std::vector<MenuRoute> routes = {
        {"Levels", {"Menu/Panel/Story"}, true},
        {"SampleScene", {"Menu/Panel/Story", "Levels/Level1"}, false},
        {"Level2", {"Menu/Panel/Story", "Levels/Level2"}, false},
        {"Story1", {"Menu/Panel/Story", "Levels/Story1"}, false},
        {"Testing", {"Menu/Panel/Story", "Levels/Testing"}, false},
        {"MapSelection", {"Menu/Panel/Endless"}, true},
        {"Endless3rd", {"Menu/Panel/Endless", "Arenas/Rooftops"}, false},
        {"Endless2nd", {"Menu/Panel/Endless", "Arenas/Bamboo"}, false},
        {"Endless", {"Menu/Panel/Endless", "Arenas/Courtyard"}, false},
        {"Shop", {"Menu/Panel/Shop"}, true},
        {"BulletR", {"Menu/Panel/Ammo"}, true},
        {"Endless1", {"Menu/Chest"}, true, true},
        {"Leaderbpard", {"Menu/Panel/Leaderboard"}, true},
        {"Settings", {"Menu/Panel/Settings"}, true},
        {"Credits", {"Menu/Panel/Credits"}, true},
    };
    return routes;
}
inline const MenuRoute* menuRouteTo(std::string_view scene) {
    for (const MenuRoute& r : menuRoutes())
        if (scene == r.scene) return &r;
    return nullptr;
}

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
    // From the title through one of the main menu's buttons into its scene, as a player
    // comes in. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void enterFromTheMenu(const char* button, const char* scene) {
        ASSERT_NO_FATAL_FAILURE(enterTheMenu());
        std::string path = "Menu/Panel/";
        path += button;
        press(path.c_str());
        t.step(2);
        ASSERT_EQ(t.app().sceneName(), scene) << testing::PrintToString(t.errors());
    }
    // From the title through the menus into `scene`, pressing the buttons of its route.
    // Each screen is left in the frame after it came, so the scene comes in on the 7th frame
    // whichever way leads to it: the physics steps (5 in 6 frames) fall on the same frames
    // from then on, and a scripted run in it plays the same.
    void enterFromTheMenu(const char* scene) {
        const MenuRoute* route = menuRouteTo(scene);
        ASSERT_NE(route, nullptr) << "no way from the menu to " << scene;
        ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
        t.step(3);
        press("TitleUi/Start");
        t.step(route->buttons.size() > 1 ? 1 : 2);
        ASSERT_EQ(t.app().sceneName(), "Home");
        for (std::size_t k = 0; k < route->buttons.size(); ++k) {
            bool last = k + 1 == route->buttons.size();
            press(route->buttons[k]);
            t.step(last ? 2 : 1);
        }
        ASSERT_EQ(t.app().sceneName(), scene) << testing::PrintToString(t.errors());
    }
    void enterTheMenu() {
        ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
        t.step(3);
        press("TitleUi/Start");
        t.step(2);
        ASSERT_EQ(t.app().sceneName(), "Home");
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
