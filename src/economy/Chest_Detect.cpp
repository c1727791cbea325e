/*
 * Creates the particle template at the chest's position when an object tagged "Player" touches it.
 */
#include "economy/Chest_Detect.h"

namespace economy {

void Chest_Detect::contactBegin(const host::Contact& c) {
    if (c.other.compareTag("Player")) create(Particles_C, transform().position());
}

}  // namespace economy
