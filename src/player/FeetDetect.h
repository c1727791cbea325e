#pragma once

#include "host/core/Behaviour.h"
#include "host/physics/BoxShape.h"

namespace player {

// The small trigger at the player's feet: tells whether they touch level geometry.
class FeetDetect : public host::Behaviour {
public:
    host::Ref<host::BoxShape> BoxCollider1;
    static inline bool CanShift = false;

    static void resetStatics() { CanShift = false; }
    static void describe(host::Fields<FeetDetect>& f) { f.field("BoxCollider1", &FeetDetect::BoxCollider1); }

    void triggerStay(host::Object& other) override {
        if (other.compareTag("Obstacle")) CanShift = true;
    }
    void triggerExit(host::Object& other) override {
        if (other.compareTag("Obstacle")) CanShift = false;
    }
};

}  // namespace player
