#include "enemies/Random_Mov.h"

#include <string>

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
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about "(" + text.
    std::string line = "(";
    line.append(host::numberText(push.x)).append(", ").append(host::numberText(push.y)).append(")");
    log(line);
}

}  // namespace enemies
