#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// The settings screen's way out.
class SettingsScript : public host::Behaviour {
public:
    static void describe(host::Fields<SettingsScript>& f) { f.handler("Exit", &SettingsScript::Exit); }

    void Exit() { loadScene("Home"); }
};

}  // namespace flow
