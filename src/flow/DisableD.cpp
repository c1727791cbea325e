/*
 * Polls each frame while DisableF is set; finding the "GunShow" object clears the request even if
 * that object has no canvas.
 */
#include "flow/DisableD.h"

#include "host/ui/Canvas.h"

namespace flow {

void DisableD::update() {
    if (!DisableF) return;
    host::Object* banner = findWithTag("GunShow");
    if (!banner) return;
    if (host::Canvas* c = banner->get<host::Canvas>()) c->setSortingOrder(kLowered);
    DisableF = false;
}

}  // namespace flow
