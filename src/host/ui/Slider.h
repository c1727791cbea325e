#pragma once
#include <functional>
#include <vector>

#include "host/core/Fields.h"
#include "host/draw/Picture.h"
#include "host/ui/Element.h"
#include "host/ui/UiFieldKinds.h"

namespace host {

// A horizontal slider from `Min` to `Max`: a track, a fill up to the value, and a handle
// that a finger or the mouse drags (a press anywhere on the track moves the handle
// there). When the value changes, each value-changed handler is called once with the new
// value: the data's `OnValueChanged` list first, then the listeners added in code.
// Setting the value from code calls them too (once, and only if it changed);
// setValueWithoutNotify does not. With the focus on it, left and right move it a tenth.
class Slider : public Element {
public:
    static void describe(Fields<Slider>& f) {
        f.field("Min", &Slider::min);
        f.field("Max", &Slider::max);
        f.property("Value", &Slider::setValueWithoutNotify);
        f.field("WholeNumbers", &Slider::wholeNumbers);
        f.property("Track", &Slider::setTrack);
        f.property("Fill", &Slider::setFill);
        f.property("Handle", &Slider::setHandle);
        f.field("Slice", &Slider::slice);
        f.field("Interactable", &Slider::interactable);
        f.field("Navigable", &Slider::navigableFlag);
        f.field("OnValueChanged", &Slider::onValueChanged);
    }

    float min = 0, max = 1;
    bool wholeNumbers = false;
    int slice = 3;
    bool interactable = true;
    bool navigableFlag = true;
    std::vector<ValueHandlerRef> onValueChanged;

    float value() const;
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // Position of the value between Min and Max, 0..1.
    float normalizedValue() const;
    // Returns an id for removeValueChangedListener.
    int addValueChangedListener(std::function<void(float)> listener);
    void removeValueChangedListener(int id);

    void setTrack(Picture p) { track_ = std::move(p), trackSet_ = true; }
    void setFill(Picture p) { fill_ = std::move(p), fillSet_ = true; }
    void setHandle(Picture p) { handle_ = std::move(p), handleSet_ = true; }

    bool acceptsPointer() const override { return interactable; }
    bool blocksPointer() const override { return true; }
    void pointerDown(const PointerOnElement& p) override;
    void pointerMove(const PointerOnElement& p) override;
    void pointerUp(const PointerOnElement& p, bool inside) override;
    void pointerCancel() override { dragging_ = -1; }
    bool navigable() const override { return navigableFlag && interactable; }
    bool adjust(int direction) override;
    void paint(UiPaint& p, Rect rect) override;

private:
    float clampValue(float v) const;
    void dragTo(const PointerOnElement& p);
    void notify();
    float handleWidth(float scale) const;

    float value_ = 0;
    int dragging_ = -1;
    Picture track_, fill_, handle_;
    bool trackSet_ = false, fillSet_ = false, handleSet_ = false;
    struct Listener {
        int id;
        std::function<void(float)> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
    bool notifying_ = false;
};

}  // namespace host
