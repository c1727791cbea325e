/*
 * Keeps the registered canvases and world texts, hands them to the drawing service as overlays,
 * and works out which element a point or a key press is meant for. Pointer hits and key navigation
 * rank canvases the same way: higher sorting order in front, and on a tie the one added later. Key
 * focus and text focus are separate references, checked when they are read, so a stored one can be
 * set and still be reported as none. Every change of text focus goes through `setTextFocus`, which
 * keeps the fields and the platform's text entry in step.
 */
#include "host/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/audio/Audio.h"
#include "host/audio/SoundSource.h"
#include "host/core/App.h"
#include "host/draw/Draw.h"
#include "host/draw/Overlay.h"
#include "host/draw/detail/Painter.h"
#include "host/ui/Canvas.h"
#include "host/ui/Element.h"
#include "host/ui/SlicedPicture.h"
#include "host/ui/detail/TextEngine.h"
#include "host/ui/TextInput.h"
#include "host/ui/WorldText.h"

namespace host {

// World texts share one layer just under the canvases that are in front of the world.
class Ui::WorldTextLayer : public Overlay {
public:
    explicit WorldTextLayer(Ui& ui) : ui_(ui) {}
    int drawingOrder() const override { return Canvas::kBehindWorld; }
    void paint(Painter& painter) override {
        for (WorldText* t : ui_.worldTexts_)
            if (t->running()) t->paint(painter, ui_);
    }

private:
    Ui& ui_;
};

Ui::Ui(App& app, UiOptions options)
    : app_(app),
      options_(std::move(options)),
      text_(std::make_unique<TextEngine>(app.assets(), app.log())),
      slices_(std::make_unique<SlicedPictures>()),
      worldLayer_(std::make_unique<WorldTextLayer>(*this)) {
    draw_ = app.service<Draw>();
    if (draw_) draw_->addOverlay(*worldLayer_);
}

// The sound source is made on the first press and used again after that; if the held reference
// comes back null, the next press builds a new one.
void Ui::playPressSound() {
    if (options_.pressSound.empty()) return;
    Audio* audio = app_.service<Audio>();
    if (!audio) return;
    SoundSource* source = pressSource_.get();
    if (!source) {
        std::string error;
        SoundClip clip = audio->clips().load(options_.pressSound, error);
        if (!error.empty()) {
            app_.log().warning("ui: the press sound '" + options_.pressSound + "' cannot be played: " + error);
            // Clearing the name makes later presses return at the top, so a sound that fails to
            // load is tried and logged once, not on every press.
            options_.pressSound.clear();
            return;
        }
        // Kept over scene loads: the press that loads the next scene is still heard.
        Object& o = app_.createObject("Interface sounds");
        o.keepOnSceneLoad();
        source = &o.add<SoundSource>();
        source->setClip(clip);
        source->setVolume(options_.pressVolume);
        pressSource_.reset(source);
    }
    source->play();
}

// The drawing service was given the layer and the canvases by reference, so they are taken off it
// before the layer, which is owned here, is destroyed.
Ui::~Ui() {
    if (draw_) {
        draw_->removeOverlay(*worldLayer_);
        for (Canvas* c : canvases_) draw_->removeOverlay(*c);
    }
}

// The size from the options stands in while there is no drawing service or it still reports a zero
// width or height.
ScreenSize Ui::screenSize() const {
    if (draw_) {
        ScreenSize s = draw_->screenSize();
        if (s.width > 0 && s.height > 0) return s;
    }
    return options_.screen;
}

void Ui::add(Canvas& c) {
    // A second add of the same canvas does nothing, so it is neither listed nor handed to the
    // drawing service twice.
    if (std::find(canvases_.begin(), canvases_.end(), &c) != canvases_.end()) return;
    canvases_.push_back(&c);
    if (draw_) draw_->addOverlay(c);
}

void Ui::remove(Canvas& c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
    if (draw_) draw_->removeOverlay(c);
}

std::vector<Canvas*> Ui::canvasesFrontToBack() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->shown()) out.push_back(c);
    // Equal orders: the one added later is drawn later, so it is in front.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    // Orders 0, 5, 0 for A, B, C sort to A, C, B, and reversed give B, C, A: C was added after A,
    // so it is in front of it.
    std::reverse(out.begin(), out.end());
    return out;
}

namespace {
// The right and bottom edges are outside, so a point on the border between two touching rectangles
// belongs to one of them only.
bool inside(Rect r, Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height; }
bool insideClip(const PixelRect* c, Vec2 p) {
    return !c || (p.x >= c->x && p.y >= c->y && p.x < c->x + c->width && p.y < c->y + c->height);
}
}  // namespace

std::optional<Ui::Hit> Ui::hitTest(Vec2 screen) const {
    for (Canvas* c : canvasesFrontToBack()) {
        std::optional<Hit> found;
        float scale = c->frame().scale;
        c->walk([&](Object& o, Rect rect, const PixelRect* clip) {
            if (!inside(rect, screen) || !insideClip(clip, screen)) return;
            o.forEach<Element>([&](Element& e) {
                if (!e.running()) return;
                bool accepts = e.acceptsPointer();
                // Later matches overwrite earlier ones, so the last element walked under the point
                // wins. One that blocks without accepting is still a hit, with `accepts` false,
                // and keeps the press from the canvases behind.
                if (accepts || e.blocksPointer()) found = Hit{&e, c, rect, scale, accepts};
            });
        });
        if (found) return found;
    }
    return std::nullopt;
}

// Only the answer is null here; `focus_` keeps its element, so the focus shows again once that
// element's canvas is the front menu.
Element* Ui::focus() const {
    Element* e = focus_.get();
    if (!e || !e->running() || !e->navigable()) return nullptr;
    // A dialog raised over the menu takes the keys: the focus left behind it is not shown.
    auto front = navigableElements();
    return std::find(front.begin(), front.end(), e) != front.end() ? e : nullptr;
}

void Ui::setFocus(Element* e) { focus_.reset(e); }

std::vector<Element*> Ui::navigableElements() const {
    std::vector<Element*> out;
    if (Canvas* c = frontMenu())
        c->walk([&](Object& o, Rect, const PixelRect*) {
            o.forEach<Element>([&](Element& e) {
                if (e.running() && e.navigable()) out.push_back(&e);
            });
        });
    return out;
}

// Asked every frame by the input router, so it walks without building lists: the front-most
// is the highest order, and of equal orders the one added last (as canvasesFrontToBack).
Canvas* Ui::frontMenu() const {
    Canvas* front = nullptr;
    for (Canvas* c : canvases_) {
        // Skipping only strictly lower orders lets an equal one replace the current front: with
        // orders 1, 3, 3 the third canvas wins, if it has a navigable element.
        if (!c->shown() || (front && c->sortingOrder() < front->sortingOrder())) continue;
        bool found = false;
        c->walk([&](Object& o, Rect, const PixelRect*) {
            if (found) return;
            o.forEach<Element>([&](Element& e) {
                if (e.running() && e.navigable()) found = true;
            });
        });
        if (found) front = c;
    }
    return front;
}

// Returns whether there is anything to navigate, not whether the focus moved: with no element in
// that direction it stays put and the result is still true.
bool Ui::moveFocus(int dx, int dy) {
    auto list = navigableElements();
    if (list.empty()) return false;
    Element* cur = focus();
    if (!cur || std::find(list.begin(), list.end(), cur) == list.end()) {
        setFocus(list.front());
        return true;
    }
    auto centre = [](Element* e) {
        Rect r = e->screenRect();
        return Vec2{r.x + r.width / 2, r.y + r.height / 2};
    };
    Vec2 from = centre(cur);
    Vec2 dir{static_cast<float>(dx), static_cast<float>(dy)};
    Element* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Element* e : list) {
        if (e == cur) continue;
        Vec2 d = centre(e) - from;
        float along = d.dot(dir);
        if (along <= 0.5f) continue;
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats a nearer one off to the side.
        float score = along + across * 2;
        if (score < bestScore) {
            bestScore = score;
            best = e;
        }
    }
    if (best) setFocus(best);
    return true;
}

TextInput* Ui::textFocus() const {
    TextInput* t = textFocus_.get();
    return t && t->running() ? t : nullptr;
}

void Ui::setTextFocus(TextInput* input) {
    // Reads the stored reference, not `textFocus()`, so a field that has stopped running is still
    // told that it lost the keyboard.
    TextInput* old = textFocus_.get();
    if (old == input) return;
    textFocus_.reset(input);
    if (old) old->focusChanged(false);
    if (input) {
        input->focusChanged(true);
        if (textDevice_) textDevice_->startTextEntry(input->screenRect());
    } else if (textDevice_) {
        textDevice_->stopTextEntry();
    }
}

void Ui::add(WorldText& t) {
    if (std::find(worldTexts_.begin(), worldTexts_.end(), &t) == worldTexts_.end()) worldTexts_.push_back(&t);
}

void Ui::remove(WorldText& t) { worldTexts_.erase(std::remove(worldTexts_.begin(), worldTexts_.end(), &t), worldTexts_.end()); }

Picture Ui::picture(const std::string& name) {
    if (name.empty()) return {};
    for (const auto& [n, p] : pictures_)
        if (n == name) return p;
    std::string err;
    Picture p = findPicture(app_, name, err);
    if (!p) app_.log().warning("interface picture '" + name + "': " + err);
    // A failed lookup is stored too, so a missing picture is searched for and logged once per
    // name.
    pictures_.emplace_back(name, p);
    return p;
}

double Ui::realTime() const { return app_.time().realNow(); }

void Ui::paintFocus(Painter& painter, Rect rect, float scale) {
    Picture p = picture(options_.focusPicture);
    float grow = 2 * scale;
    Rect r{rect.x - grow, rect.y - grow, rect.width + grow * 2, rect.height + grow * 2};
    // A slow pulse, so the focus is seen even on a busy screen.
    float pulse = 0.75f + 0.25f * static_cast<float>(std::sin(realTime() * 6.0));
    if (p)
        slices_->draw(painter, p, options_.focusBorder, r, scale, Color{1, 1, 1, pulse});
    else
        painter.fillRect(r, Color{1, 1, 1, 0.3f * pulse});
}

void Ui::frameBegin() {
    if (!draw_) draw_ = app_.service<Draw>();
}

void Ui::frameEnd() { text_->frameEnd(); }

void Ui::sceneUnloading() {
    setTextFocus(nullptr);
    focus_.reset();
}

void Ui::appSuspended() {
    // Held presses are released by the input service; a text field keeps its text but
    // gives the keyboard back.
    setTextFocus(nullptr);
}

// Must be called while the element is still whole: dropping the text focus calls `focusChanged` on
// it.
void Ui::forget(Element& e) {
    if (focus_.get() == &e) focus_.reset();
    if (static_cast<Element*>(textFocus_.get()) == &e) setTextFocus(nullptr);
}

}  // namespace host
