#include "enemies/Random_Mov.h"

#include "host/core/TextFormat.h"

namespace enemies {

void Random_Mov::start() { rb = getComponent<host::Body>(); }

void Random_Mov::update() {
    // Whole numbers from -10 to 9: the pushes average -0.5 on each axis, so over time the
    // mover creeps down and to the left.
    int a = random().range(-10, 10);
    int b = random().range(-10, 10);
    host::Vec2 push(static_cast<float>(a), static_cast<float>(b));
    if (auto* body = rb.get()) body->force(push);
    log("(" + host::numberText(push.x) + ", " + host::numberText(push.y) + ")");
}

}  // namespace enemies
