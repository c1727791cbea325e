#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// Closes the new-weapon banner. The close may come before the banner exists (a button
// pressed while the scene is still coming up): the request then waits until it does.
class DisableD : public host::Behaviour {
public:
    static constexpr int kLowered = -60;

    bool DisableF = false;

    static void describe(host::Fields<DisableD>& f) {
        f.field("DisableF", &DisableD::DisableF);
        f.handler("Disable", &DisableD::Disable);
    }

    void update() override;
    void Disable() { DisableF = true; }
};

}  // namespace flow
