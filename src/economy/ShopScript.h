#pragma once

#include "host/core/Behaviour.h"

namespace economy {

// One weapon on sale in the shop: three rating bars, orange once owned, and a tap that
// buys it when the coins reach its price and it is not owned yet. Only an item tagged
// "Shop" sells. A refused purchase says nothing.
class ShopScript : public host::Behaviour {
public:
    int Choice = 0;
    int SpeedR = 0;
    int SpreadR = 0;
    int DamageR = 0;
    host::ObjectRef Speed;
    host::ObjectRef Spread;
    host::ObjectRef Damage;
    int SelectedGunValue = 0;
    float CurrentCoin = 0;
    bool NotBought = true;

    static void describe(host::Fields<ShopScript>& f);

    void start() override;
    void update() override;
    void tapped() override;
};

}  // namespace economy
