#pragma once

#include "host/core/Behaviour.h"

namespace economy {

// Slides the shop between its two pages in half a second: Switch 1 rests at x = 8.5, any
// other value at x = -16.75. The slid object keeps the y of `Camera`.
class ShopMove : public host::Behaviour {
public:
    static constexpr float kFirstPageX = 8.5f;
    static constexpr float kSecondPageX = -16.75f;

    float Switch = 1;
    float timer = 1;
    host::ObjectRef Camera;

    static void describe(host::Fields<ShopMove>& f) {
        f.field("Switch", &ShopMove::Switch);
        f.field("timer", &ShopMove::timer);
        f.field("Camera", &ShopMove::Camera);
        f.handler("Shopswitch", &ShopMove::Shopswitch);
    }

    void update() override;
    void Shopswitch() {
        Switch = -Switch;
        timer = 0;
    }
};

}  // namespace economy
