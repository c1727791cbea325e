/*
 * Casts a ray every frame but logs only when the hit object's name changes, so passing between two
 * objects of the same name logs nothing.
 */
#include "demo/RayProbe.h"

#include "host/physics/Physics.h"

namespace demo {

void RayProbe::update() {
    auto* physics = app().service<host::Physics>();
    if (!physics) return;
    auto hit = physics->raycast(transform().position().xy(), Direction, Length, static_cast<std::uint32_t>(IgnoreMask));
    std::string now = hit ? hit->object->name() : std::string();
    if (now == seen_) return;
    seen_ = now;
    log(Label + " sees " + (now.empty() ? std::string("nothing") : now));
}

}  // namespace demo
