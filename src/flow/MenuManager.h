#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// The main menu's buttons. For now only the way to the story level selection and back
// home; the counters, the shop, the chest and the rest of the menu join it later.
class MenuManager : public host::Behaviour {
public:
    static void describe(host::Fields<MenuManager>& f) {
        f.handler("Levels", &MenuManager::Levels);
        f.handler("Home", &MenuManager::Home);
    }

    void Levels() { loadScene("Levels"); }
    void Home() { loadScene("Home"); }
};

}  // namespace flow
