/*
 * Tests the height before climbing, so crossing 59 loads "Home" on the following update.
 */
#include "flow/CreditHandler.h"

namespace flow {

void CreditHandler::update() {
    host::Vec3 p = transform().position();
    if (p.y > 59) loadScene("Home");
    transform().setPosition({p.x, p.y + Speed, 0});
}

}  // namespace flow
