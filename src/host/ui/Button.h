#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/core/Controls.h"
#include "host/core/Object.h"
#include "host/core/Fields.h"
#include "host/draw/Picture.h"
#include "host/ui/Element.h"
#include "host/ui/UiFieldKinds.h"

namespace host {

class Input;

// A button: a frame picture for each look (normal, pressed, disabled; the interface's
// own frames unless others are given), an optional icon, and the handlers it calls, once
// per press. A finger that slides off before lifting takes the press back, unless the
// button clicks as soon as it is pressed (`ClickOn: "press"`, for jump and fire).
// `ControllerButton` names the game-controller button that presses it ("a", "x",
// "start", ...). While not interactable it shows its disabled look, calls nothing, and
// still keeps presses from the world. Each press plays the interface's press sound (the
// setting "ui.pressSound") unless the button is `Silent`.
class Button : public Element, public Pressable {
public:
    static void describe(Fields<Button>& f) {
        f.property("Normal", &Button::setNormal);
        f.property("Pressed", &Button::setPressed);
        f.property("Disabled", &Button::setDisabled);
        f.field("Slice", &Button::slice);
        f.field("Color", &Button::color);
        f.field("Icon", &Button::icon);
        f.field("IconColor", &Button::iconColor);
        f.property("Interactable", &Button::setInteractable);
        f.field("OnClick", &Button::onClick);
        f.field("ClickOn", &Button::clickOn);
        f.field("ControllerButton", &Button::controllerButton);
        f.field("Key", &Button::key);
        f.field("Keys", &Button::keys);
        f.field("Navigable", &Button::navigableFlag);
        f.field("Silent", &Button::silent);
    }

    int slice = 5;
    Color color{};
    Picture icon;
    Color iconColor{};
    std::vector<HandlerRef> onClick;
    ClickOn clickOn = ClickOn::Release;
    std::string controllerButton;
    // A keyboard key that presses the button (as SDL names keys: "space", "j", ...).
    std::string key;
    // Further keys that press it too (a chest opened by Space or Enter).
    std::vector<std::string> keys;
    bool navigableFlag = true;
    // No press sound: for buttons whose press makes its own (jump, fire, a chest's knock).
    bool silent = false;

    void setNormal(Picture p) { looks_[0] = std::move(p), looksSet_[0] = true; }
    void setPressed(Picture p) { looks_[1] = std::move(p), looksSet_[1] = true; }
    void setDisabled(Picture p) { looks_[2] = std::move(p), looksSet_[2] = true; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Called on every press after the data's handlers (game code, tests).
    void addClickListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Fingers holding it down now.
    bool held() const { return !inside_.empty(); }
    // Whether one of its keys went down this frame.
    bool keyPressed(const Input& in) const;

    // ---- Pressable: one press from a script, a controller, the keyboard or code.
    void press() override;

    bool acceptsPointer() const override { return interactable_; }
    bool blocksPointer() const override { return true; }
    void pointerDown(const PointerOnElement& p) override;
    void pointerMove(const PointerOnElement& p) override;
    void pointerUp(const PointerOnElement& p, bool inside) override;
    void pointerCancel() override;
    bool navigable() const override { return navigableFlag && interactable_; }
    void submit() override { press(); }
    void paint(UiPaint& p, Rect rect) override;

private:
    Picture looks_[3];
    bool looksSet_[3] = {false, false, false};
    bool interactable_ = true;
    std::set<int> down_;    // pointers that went down on it
    std::set<int> inside_;  // of those, the ones over it now
    double flashUntil_ = -1;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace host
