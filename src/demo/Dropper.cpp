/*
 * Counts down by frame time and makes one object whenever the wait ends, holding references to its
 * drops so that it can remove the oldest.
 */
#include "demo/Dropper.h"

#include <algorithm>

namespace demo {

void Dropper::start() {
    if (ShowShapes) app().debugLines().setVisible(true);
    wait_ = Every;
}

void Dropper::update() {
    wait_ -= deltaTime();
    if (wait_ > 0 || !Prefab) return;
    wait_ = Every;
    // Left, middle, right, middle, ... so that drops land on different things.
    static constexpr float kPattern[] = {-1, 0, 1, 0};
    // With a Spread of 3 the offsets run -3, 0, 3, 0.
    float x = kPattern[dropped_++ % 4] * Spread;
    if (host::Object* o = create(Prefab, transform().position() + host::Vec3{x, 0, 0})) made_.push_back(o);
    // Drops already gone elsewhere are forgotten first, so they don't count towards Keep.
    std::erase_if(made_, [](const host::ObjectRef& r) { return !r; });
    while (static_cast<int>(made_.size()) > std::max(Keep, 1)) {
        if (host::Object* oldest = made_.front().get()) remove(*oldest);
        made_.erase(made_.begin());
    }
}

}  // namespace demo
