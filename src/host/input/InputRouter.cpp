#include "host/input/InputRouter.h"

#include <algorithm>
#include <functional>

#include "host/core/App.h"
#include "host/draw/Camera.h"
#include "host/physics/Physics.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Element.h"
#include "host/ui/ScrollContent.h"
#include "host/ui/Stick.h"
#include "host/ui/TextInput.h"
#include "host/ui/Ui.h"

namespace host {

namespace {
bool inside(Rect r, Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height; }

PointerOnElement on(Element& e, int pointer, Vec2 screen) {
    Canvas* c = e.canvas();
    return {pointer, screen, e.screenRect(), c ? c->frame().scale : 1.0f};
}

ScrollContent* scrollAbove(Element& e) {
    for (Object* o = e.object().parent(); o; o = o->parent()) {
        if (auto* s = o->get<ScrollContent>(); s && s->running()) return s;
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}
}  // namespace

InputRouter::InputRouter(App& app) : app_(app) {}
InputRouter::~InputRouter() = default;

Ui* InputRouter::ui() const { return app_.service<Ui>(); }

void InputRouter::pointerDown(int pointer, Vec2 screen) { pending_.push_back({Kind::Down, pointer, screen}); }
void InputRouter::pointerMove(int pointer, Vec2 screen) { pending_.push_back({Kind::Move, pointer, screen}); }
void InputRouter::pointerUp(int pointer, Vec2 screen) { pending_.push_back({Kind::Up, pointer, screen}); }
void InputRouter::wheel(Vec2 screen, float notches) { pending_.push_back({Kind::Wheel, 0, screen, notches}); }

void InputRouter::touchDown(std::int64_t finger, Vec2 screen) {
    if (fingers_.count(finger)) return;
    int id = nextFinger_++;
    fingers_[finger] = id;
    pointerDown(id, screen);
    // The first finger down is the primary pointer that the game polls.
    if (primaryFinger_ < 0) {
        primaryFinger_ = finger;
        touchIsPrimary_ = true;
        app_.input().pointerMove(screen);
        app_.input().pointerDown();
    }
}

void InputRouter::touchMove(std::int64_t finger, Vec2 screen) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    pointerMove(it->second, screen);
    if (finger == primaryFinger_) app_.input().pointerMove(screen);
}

void InputRouter::touchUp(std::int64_t finger, Vec2 screen) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    pointerUp(it->second, screen);
    fingers_.erase(it);
    if (finger == primaryFinger_) {
        primaryFinger_ = -1;
        app_.input().pointerMove(screen);
        app_.input().pointerUp();
    }
    if (fingers_.empty()) nextFinger_ = 1;
}

void InputRouter::releaseAll() {
    pending_.clear();
    for (auto& [id, h] : held_)
        if (Element* e = h.element.get()) e->pointerCancel();
    held_.clear();
    fingers_.clear();
    nextFinger_ = 1;
    primaryFinger_ = -1;
    mouseHeld_ = false;
    controllers_.releaseAll();
    controllers_.takeStickChanged();
    app_.forEachObject([](Object& o) {
        for (Stick* s : o.getAll<Stick>()) s->pointerCancel();
    });
}

void InputRouter::followMouse() {
    Input& in = app_.input();
    if (touchIsPrimary_) {
        // The primary pointer follows a finger: its moves are that finger's already.
        if (primaryFinger_ < 0 && !in.pointerHeld()) touchIsPrimary_ = false;
        mouseHeld_ = false;
        mousePos_ = in.pointer();
        return;
    }
    Vec2 pos = in.pointer();
    if (in.pointerPressed()) {
        if (mouseHeld_) pointerUp(0, pos);
        pointerDown(0, pos);
        if (!in.pointerHeld()) pointerUp(0, pos);
    } else if (in.pointerHeld() && mouseHeld_ && !(pos == mousePos_)) {
        pointerMove(0, pos);
    } else if (!in.pointerHeld() && mouseHeld_) {
        pointerUp(0, pos);
    }
    mouseHeld_ = in.pointerHeld();
    mousePos_ = pos;
}

void InputRouter::frameBegin() {
    followMouse();
    if (routeQueued_) return;
    routeQueued_ = true;
    app_.queueInput([this] {
        routeQueued_ = false;
        route();
    });
}

void InputRouter::route() {
    auto events = std::move(pending_);
    pending_.clear();
    for (const Event& e : events) {
        switch (e.kind) {
        case Kind::Down: routeDown(e); break;
        case Kind::Move: routeMove(e); break;
        case Kind::Up: routeUp(e); break;
        case Kind::Wheel: routeWheel(e); break;
        }
    }
    keys();
}

void InputRouter::routeDown(const Event& e) {
    Ui* u = ui();
    std::optional<Ui::Hit> hit = u ? u->hitTest(e.screen) : std::nullopt;
    if (u) {
        // A pointer in use hides the keyboard focus; a press off the text field closes it.
        u->setFocus(nullptr);
        pointerInUse_ = true;
        if (TextInput* t = u->textFocus(); t && (!hit || hit->element != t)) t->blur();
    }
    if (hit && hit->accepts) {
        Held h;
        h.element.reset(hit->element);
        h.scroll.reset(dynamic_cast<ScrollContent*>(hit->element) ? nullptr : scrollAbove(*hit->element));
        h.downAt = e.screen;
        held_[e.pointer] = h;
        hit->element->pointerDown({e.pointer, e.screen, hit->rect, hit->scale});
        return;
    }
    if (hit) return;
    tapWorld(e.screen);
}

void InputRouter::routeMove(const Event& e) {
    auto it = held_.find(e.pointer);
    if (it == held_.end()) return;
    Held& h = it->second;
    Element* el = h.element.get();
    if (!el) return;
    if (ScrollContent* s = h.scroll.get(); s && distance(e.screen, h.downAt) > kDragStart) {
        // A drag that began on a button in a list scrolls the list instead.
        el->pointerCancel();
        s->beginDrag(e.pointer, h.downAt);
        h.element.reset(s);
        h.scroll.reset();
        el = s;
    }
    el->pointerMove(on(*el, e.pointer, e.screen));
}

void InputRouter::routeUp(const Event& e) {
    auto it = held_.find(e.pointer);
    if (it == held_.end()) return;
    Held h = it->second;
    held_.erase(it);
    Element* el = h.element.get();
    if (!el) return;
    PointerOnElement p = on(*el, e.pointer, e.screen);
    bool in = el->running() && inside(p.rect, e.screen);
    el->pointerUp(p, in);
}

void InputRouter::routeWheel(const Event& e) {
    Ui* u = ui();
    if (!u) return;
    auto hit = u->hitTest(e.screen);
    if (!hit) return;
    ScrollContent* s = dynamic_cast<ScrollContent*>(hit->element);
    if (!s) s = scrollAbove(*hit->element);
    // One notch moves a line of text: 12 reference units.
    if (s) s->scrollBy({0, -e.amount * 12});
}

void InputRouter::tapWorld(Vec2 screen) {
    auto* physics = app_.service<Physics>();
    Camera* cam = Camera::main(app_);
    if (!physics || !cam) return;
    Vec3 world = cam->screenToWorld(screen);
    std::vector<Object*> found = physics->overlapPoint(world.xy(), 0, true);
    std::vector<ObjectRef> hits;
    for (Object* o : found)
        if (std::find(hits.begin(), hits.end(), ObjectRef(o)) == hits.end()) hits.emplace_back(o);
    // Each object once, even with two shapes under the point; a tap hook may remove others.
    for (const ObjectRef& r : hits)
        if (Object* o = r.get()) app_.tap(*o);
}

std::function<bool(const Button&)> InputRouter::keysReach() const {
    Ui* u = ui();
    if (!u)
        return [](const Button& b) {
            Canvas* c = b.canvas();
            return !c || c->shown();
        };
    // A menu shown in front (the canvas the arrows move in) is the last canvas that hears
    // keys: a pause menu over the HUD keeps Space from firing, and its Escape from pressing
    // the HUD's pause button as well as its own resume button.
    std::vector<Canvas*> reached = u->canvasesFrontToBack();
    std::vector<Element*> menu = u->navigableElements();
    if (!menu.empty()) {
        auto last = std::find(reached.begin(), reached.end(), menu.front()->canvas());
        if (last != reached.end()) reached.erase(last + 1, reached.end());
    }
    return [reached = std::move(reached)](const Button& b) {
        Canvas* c = b.canvas();
        return !c || std::find(reached.begin(), reached.end(), c) != reached.end();
    };
}

std::size_t InputRouter::pressMapped(const std::string& button) {
    std::vector<Ref<Button>> mapped;
    auto reaches = keysReach();
    app_.forEachObject([&](Object& o) {
        for (Button* b : o.getAll<Button>())
            if (b->controllerButton == button && b->running() && b->interactable() && reaches(*b))
                mapped.emplace_back(b);
    });
    for (auto& b : mapped)
        if (b) b->press();
    return mapped.size();
}

void InputRouter::keys() {
    Ui* u = ui();
    Input& in = app_.input();
    if (in.anyPressed()) pointerInUse_ = false;
    // A menu that comes up (a scene's, a dialog over it, the pause panel) while the keys or
    // a pad are in use has its first button focused, so Enter or A works at once; under the
    // mouse or a finger the focus stays hidden until an arrow is pressed.
    if (u) {
        Canvas* menu = u->frontMenu();
        if (menu != shownMenu_.get()) {
            shownMenu_.reset(menu);
            if (menu && !pointerInUse_ && !u->focus()) u->moveFocus(0, 0);
        }
    }
    // Enter on the focused button presses it once, even when Enter is one of its keys.
    Element* submitted = nullptr;
    if (TextInput* t = u ? u->textFocus() : nullptr) {
        // Keys that scripts (and keyboards) send while a field has the keyboard.
        if (in.pressed("backspace")) t->backspace();
        if (in.pressed("return") || in.pressed("keypad enter")) t->submitText();
        if (in.pressed("escape")) t->blur();
    } else if (u) {
        auto step = [&](int dx, int dy) {
            Element* f = u->focus();
            if (f && dy == 0 && f->adjust(dx)) return;
            u->moveFocus(dx, dy);
        };
        if (in.pressed("up")) step(0, -1);
        if (in.pressed("down")) step(0, 1);
        if (in.pressed("left")) step(-1, 0);
        if (in.pressed("right")) step(1, 0);
        if (in.pressed("return") || in.pressed("keypad enter"))
            if (Element* f = u->focus()) {
                f->submit();
                submitted = f;
            }
    }

    // With no menu to move in, the d-pad (and the left stick's pushes) press the buttons
    // mapped to its directions: a screen that is not a menu of buttons, like the shop's
    // items, takes its moves that way.
    for (auto [dx, dy] : controllers_.takeStickMoves())
        if (u && !u->moveFocus(dx, dy)) pressMapped(dx < 0 ? "dpleft" : dx > 0 ? "dpright" : dy < 0 ? "dpup" : "dpdown");
    for (const auto& p : controllers_.takePresses()) {
        pointerInUse_ = false;
        const std::string& b = p.button;
        Element* f = u ? u->focus() : nullptr;
        if (u && (b == "dpup" || b == "dpdown" || b == "dpleft" || b == "dpright")) {
            int dx = b == "dpleft" ? -1 : b == "dpright" ? 1 : 0, dy = b == "dpup" ? -1 : b == "dpdown" ? 1 : 0;
            if (!(f && dy == 0 && f->adjust(dx)) && !u->moveFocus(dx, dy)) pressMapped(b);
            continue;
        }
        if (b == "a" && f) {
            f->submit();
            continue;
        }
        // A with nothing mapped to it in a menu puts the focus on the first button.
        if (pressMapped(b) == 0 && b == "a" && u) u->moveFocus(0, 0);
    }
    // Keys mapped to on-screen buttons press them, as a finger would. The buttons are only
    // looked for in frames where a key went down.
    if (!(u && u->textFocus()) && in.anyPressed()) {
        std::vector<Ref<Button>> keyed;
        auto reaches = keysReach();
        app_.forEachObject([&](Object& o) {
            for (Button* b : o.getAll<Button>())
                if (b != submitted && b->keyPressed(in) && b->running() && b->interactable() && reaches(*b))
                    keyed.emplace_back(b);
        });
        for (auto& b : keyed)
            if (b) b->press();
    }
    auto driveSticks = [&](float v) {
        app_.forEachObject([&](Object& o) {
            for (Stick* s : o.getAll<Stick>())
                if (s->running()) s->setStickValue(v);
        });
    };
    if (controllers_.takeStickChanged()) driveSticks(controllers_.stickValue());
    // On a keyboard the run keys work the stick as a thumb would, fully over or at rest.
    if (!(u && u->textFocus())) {
        float k = static_cast<float>((in.held("d") || in.held("right")) - (in.held("a") || in.held("left")));
        if (k != keyStick_) {
            keyStick_ = k;
            driveSticks(k);
        }
    }
}

void InputRouter::sceneUnloading() {
    for (auto& [id, h] : held_)
        if (Element* e = h.element.get()) e->pointerCancel();
    held_.clear();
}

void InputRouter::appSuspended() { releaseAll(); }

}  // namespace host
