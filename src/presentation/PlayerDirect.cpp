#include "presentation/PlayerDirect.h"

#include <cmath>

namespace presentation {

float PlayerDirect::facing(host::Vec3 from, host::Vec3 to) {
    // atan2 gives the direction of the right axis; the up axis is a quarter turn behind it.
    return std::atan2(to.y - from.y, to.x - from.x) * host::kRadToDeg - 90.0f;
}

void PlayerDirect::update() {
    host::Object* p = Player.get();
    if (!p) return;
    transform().setRotation(facing(transform().position(), p->transform().position()));
}

}  // namespace presentation
