#include "host/ui/PausedNotice.h"

#include "host/core/App.h"

namespace host {

void PausedNotice::appSuspended() {
    if (notice_.get()) return;
    Object* o = app_.instantiate(template_, {0, 0, 0});
    if (!o) return;
    // It stays over a scene load: timers and network replies may still change scenes.
    o->keepOnSceneLoad();
    notice_ = o;
}

void PausedNotice::appResumed() {
    if (Object* o = notice_.get(); o && !o->removalPending()) app_.remove(*o);
    notice_.reset();
}

}  // namespace host
