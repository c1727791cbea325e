#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// The credits roll: the object climbs by `Speed` world units a frame (a frame, not a
// second: the roll is timed in frames) and, once past the top (y above 59), the game goes
// back to the main menu. A roll with no speed, or a negative one, stays until its button.
class CreditHandler : public host::Behaviour {
public:
    float Speed = 0;

    static void describe(host::Fields<CreditHandler>& f) {
        f.field("Speed", &CreditHandler::Speed);
        f.handler("Menu", &CreditHandler::Menu);
    }

    void update() override;
    void Menu() { loadScene("Home"); }
};

}  // namespace flow
