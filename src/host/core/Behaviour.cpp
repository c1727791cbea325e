/*
 * Passes running changes on to becameEnabled or becameDisabled once created_ is set, skipping
 * hooks absent from the class's mask.
 */
#include "host/core/Behaviour.h"

namespace host {

bool Behaviour::hasHook(Hook h) const {
    const ClassInfo* info = classInfo();
    return info && (info->hooks & h) != 0;
}

void Behaviour::onRunningChanged(bool running) {
    if (!created_) return;
    if (running) {
        if (hasHook(kEnabled)) becameEnabled();
    } else if (hasHook(kDisabled)) {
        becameDisabled();
    }
}

}  // namespace host
