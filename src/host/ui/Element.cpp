/*
 * Ties an element to the nearest canvas above it and has the interface service forget it once it
 * is removed or stops running.
 */
#include "host/ui/Element.h"

#include "host/core/App.h"
#include "host/ui/Canvas.h"
#include "host/ui/Ui.h"

namespace host {

Ui* Element::ui() const { return app().service<Ui>(); }

Canvas* Element::canvas() const {
    for (Object* o = &object(); o; o = o->parent())
        if (auto* c = o->get<Canvas>()) return c;
    return nullptr;
}

Rect Element::screenRect() const {
    Canvas* c = canvas();
    return c ? c->rectOf(object()) : Rect{};
}

void Element::onRemoved() {
    if (Ui* u = ui()) u->forget(*this);
}

void Element::onRunningChanged(bool running) {
    if (running) return;
    // Drops held pointers, or a Button would still count as held when it runs again.
    pointerCancel();
    if (Ui* u = ui()) u->forget(*this);
}

}  // namespace host
