#pragma once
#include <cstddef>

#include "host/core/Behaviour.h"

namespace demo {

// Hops from place to place: every `Every` seconds it moves to the next child of `Spots`
// (say, a map layer of spawn points), in turn, starting over after the last.
class Hopper : public host::Behaviour {
public:
    host::ObjectRef Spots;
    float Every = 4;

    static void describe(host::Fields<Hopper>& f) {
        f.field("Spots", &Hopper::Spots);
        f.field("Every", &Hopper::Every);
    }

    void update() override {
        wait_ -= deltaTime();
        if (wait_ > 0 || !Spots) return;
        wait_ = Every;
        auto places = Spots->children();
        if (places.empty()) return;
        host::Vec3 to = places[next_++ % places.size()]->transform().position();
        transform().setPosition({to.x, to.y, transform().position().z});
    }

private:
    float wait_ = 0;
    std::size_t next_ = 0;
};

}  // namespace demo
