#include "economy/ShopAdopt.h"

#include "state/staticinfo.h"

namespace economy {

void ShopAdopt::Compute() {
    state::staticinfo::AddWeapon();
    state::staticinfo::Coin -= static_cast<float>(Cost);
}

void ShopAdopt::start() {
    bool kept = false;
    app().forEachObject([&](host::Object& o) {
        if (&o == &object() || !o.keptOnSceneLoad() || o.removalPending()) return;
        if (o.get<ShopAdopt>()) kept = true;
    });
    // One kept copy is enough: this one then goes with its scene like anything else.
    if (!kept) object().keepOnSceneLoad();
}

}  // namespace economy
