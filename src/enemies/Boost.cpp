/*
 * Gives the body of an entering "Player" object an impulse of 75 along the pad's up direction.
 */
#include "enemies/Boost.h"

#include "host/physics/Body.h"

namespace enemies {

void Boost::triggerEnter(host::Object& other) {
    if (!other.compareTag("Player")) return;
    if (auto* body = other.get<host::Body>()) body->impulse(transform().up() * 75);
}

}  // namespace enemies
