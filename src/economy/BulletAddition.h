#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Text.h"

namespace economy {

// The ammunition screen: one button adds as many bullets as the multiplier, the other
// doubles the multiplier for 100 times its value in bullets. Both write the three texts
// again, also when an upgrade is refused.
class BulletAddition : public host::Behaviour {
public:
    float Price = 0;
    host::Ref<host::Text> MultiText;
    host::Ref<host::Text> BulletCount;
    host::Ref<host::Text> PriceT;

    static void describe(host::Fields<BulletAddition>& f);

    void start() override;
    void AddBullet();
    void Upgrade();

private:
    void refresh();
};

}  // namespace economy
