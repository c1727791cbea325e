#include "enemies/Target.h"

namespace enemies {

void Target::contactBegin(const host::Contact& c) {
    if (!c.other.compareTag("Player")) return;
    // A lock already gone (opened by another switch, say) leaves only this switch's own
    // effect to show.
    host::Object* lock = Lock.get();
    host::Vec3 lockAt = lock ? lock->transform().position() : host::Vec3{};
    if (lock) {
        create(Unlock, lockAt);
        remove(*lock);
    }
    log(c.other.tag());
    if (lock) create(Particle, lockAt);
    create(Particle, transform().position());
    remove(object());
}

}  // namespace enemies
