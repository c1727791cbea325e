#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// The endless arena selection's buttons. The order is crossed on purpose: the first map
// button leads to the night rooftops, the third to the courtyard a new player meets first.
class MapSelect : public host::Behaviour {
public:
    static void describe(host::Fields<MapSelect>& f) {
        f.handler("Level1", &MapSelect::Level1);
        f.handler("Level2", &MapSelect::Level2);
        f.handler("Level3", &MapSelect::Level3);
        f.handler("Back", &MapSelect::Back);
    }

    void Level1() { loadScene("Endless3rd"); }
    void Level2() { loadScene("Endless2nd"); }
    void Level3() { loadScene("Endless"); }
    void Back() { loadScene("Home"); }
};

}  // namespace flow
