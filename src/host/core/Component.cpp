/*
 * Derives whether a component takes part in the game from its own flags and its object's state.
 */
#include "host/core/Component.h"

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"

namespace host {

const std::string& Component::typeName() const {
    static const std::string none;
    return info_ ? info_->name : none;
}

App& Component::app() const { return object_->app(); }

bool Component::running() const {
    return life_->alive && enabled_ && !removePending_ && object_ && object_->activeInHierarchy() &&
           !object_->removalPending();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    // Compared before and after, because switching a component on under an inactive object leaves
    // running() false and calls for no notification.
    bool before = running();
    enabled_ = on;
    bool after = running();
    if (added_ && before != after) onRunningChanged(after);
}

}  // namespace host
