#pragma once

#include "host/core/Behaviour.h"
#include "host/physics/BoxShape.h"

namespace player {

// The small trigger over the player's head: while the player crouches with shift held
// under level geometry, it keeps the player crouched.
class HeadOver : public host::Behaviour {
public:
    host::Ref<host::BoxShape> BoxCollider1;
    static inline bool HeadCollision2 = false;

    static void resetStatics() { HeadCollision2 = false; }
    static void describe(host::Fields<HeadOver>& f) { f.field("BoxCollider1", &HeadOver::BoxCollider1); }

    void triggerStay(host::Object& other) override {
        if (other.compareTag("Obstacle") && input().held("left shift")) HeadCollision2 = true;
    }
    void triggerExit(host::Object& other) override {
        if (other.compareTag("Obstacle")) HeadCollision2 = false;
    }
};

}  // namespace player
