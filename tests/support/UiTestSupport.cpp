/*
 * Builds the options for headless interface tests and drives the running app through mouse and
 * finger input. Each press, move or lift is followed by a frame, so its effects can be checked
 * once the helper returns. withProbe() wraps options from uiApp() or elsewhere, so it comes before
 * the TestApp is made.
 */
#include "support/UiTestSupport.h"

#include <cstdio>

#include "host/draw/DrawSetup.h"
#include "host/input/InputSetup.h"
#include "host/physics/Physics.h"
#include "host/ui/Canvas.h"
#include "host/ui/Element.h"

namespace testing_support {

TestApp::Options uiApp(int width, int height) {
    TestApp::Options o;
    // The sizes are captured by value because this runs when the app is made, after uiApp() has
    // returned.
    o.setup = [width, height](host::App& app) {
        host::installPhysics(app);
        host::DrawOptions d;
        d.width = width;
        d.height = height;
        host::installDrawing(app, d);
        host::installUi(app);
        host::installInput(app, nullptr);
    };
    return o;
}

host::Ui& uiOf(TestApp& t) { return *t.app().service<host::Ui>(); }
host::InputRouter& routerOf(TestApp& t) { return *t.app().service<host::InputRouter>(); }

// Measures by the nearest Canvas, looking at the object itself first and then up its parents. A
// rectangle at (100, 40) of 200 x 60 gives (200, 70); an unknown path or no canvas gives (-1, -1).
host::Vec2 centreOf(TestApp& t, std::string_view path) {
    host::Object* o = t.path(path);
    if (!o) return {-1, -1};
    host::Element* e = o->get<host::Element>();
    host::Canvas* c = nullptr;
    for (host::Object* p = o; p && !c; p = p->parent()) c = p->get<host::Canvas>();
    if (!c) return {-1, -1};
    (void)e;
    host::Rect r = c->rectOf(*o);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void click(TestApp& t, host::Vec2 at) {
    t.input().pointerMove(at);
    t.input().pointerDown();
    t.step();
    t.input().pointerUp();
    t.step();
}

void fingerDown(TestApp& t, int pointer, host::Vec2 at) {
    routerOf(t).pointerDown(pointer, at);
    t.step();
}
void fingerMove(TestApp& t, int pointer, host::Vec2 at) {
    routerOf(t).pointerMove(pointer, at);
    t.step();
}
void fingerUp(TestApp& t, int pointer, host::Vec2 at) {
    routerOf(t).pointerUp(pointer, at);
    t.step();
}

void UiProbe::Value(float v) {
    // Two decimals give tests a fixed text: 0.5 is recorded as "Value 0.50".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    calls.push_back(std::string("Value ") + buf);
}

TestApp::Options withProbe(TestApp::Options o) {
    UiProbe::calls.clear();
    // Kept so that classes the options already register are still added, before UiProbe.
    auto previous = o.registerClasses;
    o.registerClasses = [previous](host::ClassRegistry& r) {
        if (previous) previous(r);
        r.add<UiProbe>("UiProbe");
    };
    return o;
}

}  // namespace testing_support
