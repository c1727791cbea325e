#pragma once

#include "host/core/Behaviour.h"

namespace audio {

// The settings screen's marker class: it holds nothing and does nothing.
class Settings : public host::Behaviour {
public:
    static void describe(host::Fields<Settings>& f) { (void)f; }
};

}  // namespace audio
