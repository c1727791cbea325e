#pragma once

#include "host/core/Behaviour.h"

namespace economy {

// The purchase itself: the chosen weapon joins the owned ones (and a save is asked for),
// and its price leaves the coins. The tapped shop item sets Cost just before.
//
// Its object outlives the shop, so the shop's price is still there in the next scene; a
// later visit's copy is not kept when one already is, so visits do not pile them up.
class ShopAdopt : public host::Behaviour {
public:
    static inline int Cost = 0;

    static void describe(host::Fields<ShopAdopt>& f) { (void)f; }
    static void resetStatics() { Cost = 0; }
    static void Compute();

    void start() override;
};

}  // namespace economy
