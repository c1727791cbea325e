#pragma once

#include "host/core/Behaviour.h"

namespace enemies {

// A launch pad: the player entering its trigger area is flung along the pad's own up
// direction, so turning the pad aims it. It stays and launches on every entry.
class Boost : public host::Behaviour {
public:
    void triggerEnter(host::Object& other) override;
};

}  // namespace enemies
