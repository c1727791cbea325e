#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Service.h"
#include "host/draw/CameraView.h"
#include "host/draw/Picture.h"
#include "host/ui/CanvasFrame.h"

namespace host {

class App;
class Canvas;
class Draw;
class SoundSource;
class Element;
class Painter;
class SlicedPictures;
class TextEngine;
class TextInput;
class WorldText;

// What the platform does when a text field takes or loses the keyboard: SDL's text input
// (which also shows a phone's keyboard) in a window; nothing headless.
class TextEntryDevice {
public:
    virtual ~TextEntryDevice() = default;
    virtual void startTextEntry(Rect screenArea) = 0;
    virtual void stopTextEntry() = 0;
};

struct UiOptions {
    // The screen that layouts use when there is no drawing service (tests).
    ScreenSize screen{1280, 720};
    SafeInsets safeArea{};
    // Pictures of the focus frame drawn round the element that keys and the d-pad move to.
    std::string focusPicture = "ui/focus";
    int focusBorder = 4;
    // The clip a button's press plays ("sounds/click"), none when empty, and its volume.
    std::string pressSound;
    float pressVolume = 0.5f;
};

// The user interface: canvases and their elements, text, the navigation focus and the
// text field that has the keyboard. Canvases draw on the drawing service's overlay hook;
// presses reach elements through the input service (src/host/input), which asks
// hitTest() first and only sends what no element takes on to the world.
class Ui : public Service {
public:
    Ui(App& app, UiOptions options = {});
    ~Ui() override;
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    App& app() const { return app_; }
    // Screen pixels; the drawing service's screen when there is one.
    ScreenSize screenSize() const;
    SafeInsets safeArea() const { return options_.safeArea; }
    void setSafeArea(SafeInsets insets) { options_.safeArea = insets; }

    // ---- canvases
    void add(Canvas& c);
    void remove(Canvas& c);
    // Shown canvases, the front one first (the order presses look at them).
    std::vector<Canvas*> canvasesFrontToBack() const;

    struct Hit {
        Element* element = nullptr;
        Canvas* canvas = nullptr;
        Rect rect{};
        float scale = 1;
        bool accepts = false;  // the element acts on presses; false: it only blocks them
    };
    // The front-most shown element under a screen point that takes or blocks presses.
    std::optional<Hit> hitTest(Vec2 screen) const;

    // Plays the press sound (UiOptions::pressSound) through the sound service, from an
    // object of its own that outlives scene loads. A clip that cannot load is logged once
    // and then left silent.
    void playPressSound();

    // ---- navigation focus (arrows / d-pad move it, Enter / A press it)
    Element* focus() const;
    void setFocus(Element* e);
    // Moves to the nearest navigable element in the direction (x, y of -1, 0, 1 on the
    // screen, y down). With nothing focused the first navigable element takes the focus.
    // False when nothing is navigable.
    bool moveFocus(int dx, int dy);
    // Every navigable element that is shown, in drawing order of the front canvas first.
    std::vector<Element*> navigableElements() const;
    // The front-most canvas with a navigable element in it (the menu the keys act on), or
    // none.
    Canvas* frontMenu() const;

    // ---- text entry
    TextInput* textFocus() const;
    void setTextFocus(TextInput* input);
    void setTextEntryDevice(TextEntryDevice* device) { textDevice_ = device; }

    // ---- world texts (drawn over the world and under every shown canvas)
    void add(WorldText& t);
    void remove(WorldText& t);

    // ---- drawing helpers for elements
    TextEngine& text() { return *text_; }
    SlicedPictures& slices() { return *slices_; }
    // A picture by asset name, looked up once (none when missing: said once in the log).
    Picture picture(const std::string& name);
    double realTime() const;
    void paintFocus(Painter& painter, Rect rect, float scale);

    // ---- Service
    void frameBegin() override;
    void frameEnd() override;
    void sceneUnloading() override;
    void appSuspended() override;

    // Called by elements when they go away or stop taking part.
    void forget(Element& e);

private:
    class WorldTextLayer;
    App& app_;
    UiOptions options_;
    Draw* draw_ = nullptr;
    std::unique_ptr<TextEngine> text_;
    std::unique_ptr<SlicedPictures> slices_;
    std::unique_ptr<WorldTextLayer> worldLayer_;
    std::vector<Canvas*> canvases_;
    std::vector<WorldText*> worldTexts_;
    Ref<Element> focus_;
    Ref<TextInput> textFocus_;
    TextEntryDevice* textDevice_ = nullptr;
    std::vector<std::pair<std::string, Picture>> pictures_;
    Ref<SoundSource> pressSource_;
};

// Adds the interface service (after the drawing service, whose overlays it paints on).
Ui& installUi(App& app, UiOptions options = {});
// The safe area the settings give ("ui.safeArea.left" / top / right / bottom, pixels): for
// trying a notched phone's layout on a desktop, since SDL 2.26 reports no safe area.
UiOptions uiOptionsFromSettings(App& app);
// Canvas, RectLayout and the elements, by the names data files use.
void registerUiClasses(class ClassRegistry& registry);

}  // namespace host
