#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Behaviour.h"
#include "host/input/InputRouter.h"
#include "host/ui/Ui.h"
#include "support/TestApp.h"

namespace testing_support {

// A headless app with physics, drawing on a `width` x `height` software screen, the
// interface and the input router, reading the game's assets (the interface art and font).
TestApp::Options uiApp(int width = 1280, int height = 720);

host::Ui& uiOf(TestApp& t);
host::InputRouter& routerOf(TestApp& t);

// The centre of an interface object's rectangle on the screen.
host::Vec2 centreOf(TestApp& t, std::string_view path);
// The mouse: moves to `at`, goes down, one frame, comes up, one frame.
void click(TestApp& t, host::Vec2 at);
// A finger (pointer number 1, 2, ...) goes down, moves, lifts; each followed by a frame.
void fingerDown(TestApp& t, int pointer, host::Vec2 at);
void fingerMove(TestApp& t, int pointer, host::Vec2 at);
void fingerUp(TestApp& t, int pointer, host::Vec2 at);

// Records what reaches it: button handlers, value handlers and taps, in order.
class UiProbe : public host::Behaviour {
public:
    static inline std::vector<std::string> calls;

    static void describe(host::Fields<UiProbe>& f) {
        f.handler("Hit", &UiProbe::Hit);
        f.handler("Other", &UiProbe::Other);
        f.handler("Value", &UiProbe::Value);
        f.handler("Remove", &UiProbe::Remove);
    }
    void Hit() { calls.push_back("Hit " + object().name()); }
    void Other() { calls.push_back("Other " + object().name()); }
    void Value(float v);
    void Remove() {
        calls.push_back("Remove");
        app().remove(object().root());
    }
    void tapped() override { calls.push_back("tapped " + object().name()); }
};

// Registers UiProbe for the options' app and clears its record.
TestApp::Options withProbe(TestApp::Options o);

}  // namespace testing_support
