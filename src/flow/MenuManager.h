#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Text.h"

namespace flow {

// The main menu: its buttons lead to every other screen, and while the menu is up (an
// object tagged "MenuMan" exists) its counters show the chests, coins and ammunition held.
// The chest button is the one that spends: it opens a chest only when there is one.
class MenuManager : public host::Behaviour {
public:
    host::Ref<host::Text> ChestTEXT;
    host::Ref<host::Text> CoinAmount;
    host::Ref<host::Text> ShurikenAmnt;
    host::ObjectRef HintsT;

    static void describe(host::Fields<MenuManager>& f);

    void update() override;

    void Levels() { loadScene("Levels"); }
    void Endless() { loadScene("MapSelection"); }
    void Shop() { loadScene("Shop"); }
    void BulletR() { loadScene("BulletR"); }
    void Leaderbpard() { loadScene("Leaderbpard"); }
    void Settings() { loadScene("Settings"); }
    void Credits() { loadScene("Credits"); }
    void Home() { loadScene("Home"); }
    void Chest();
    void Hints();
    void ExitHints();
};

}  // namespace flow
