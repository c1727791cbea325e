#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// The in-level pause menu of the story levels and the endless arenas. It freezes and
// resumes the game through the global time scale, shows and hides its three panels,
// restarts an endless arena, and leaves for the main menu or the shop only once a
// confirmation has been answered. It keeps nothing of its own: which panels are shown and
// the time scale are the whole state.
//
// The time scale outlives a scene load, so every handler that leaves the scene puts it
// back to 1; a frozen scale would carry the freeze into the menu or the next run.
class PauseScript : public host::Behaviour {
public:
    host::ObjectRef PauseScreen;
    host::ObjectRef ConfirmationMenu;
    host::ObjectRef ConfirmationShop;

    static void describe(host::Fields<PauseScript>& f) {
        f.field("PauseScreen", &PauseScript::PauseScreen);
        f.field("ConfirmationMenu", &PauseScript::ConfirmationMenu);
        f.field("ConfirmationShop", &PauseScript::ConfirmationShop);
        f.handler("Pause", &PauseScript::Pause);
        f.handler("UnPause", &PauseScript::UnPause);
        f.handler("GoToMenu", &PauseScript::GoToMenu);
        f.handler("GoToShop", &PauseScript::GoToShop);
        f.handler("GoToMenuConfirm", &PauseScript::GoToMenuConfirm);
        f.handler("GoToShopConfirm", &PauseScript::GoToShopConfirm);
        f.handler("No", &PauseScript::No);
        f.handler("Reload", &PauseScript::Reload);
        f.handler("Reload1", &PauseScript::Reload1);
        f.handler("Reload2", &PauseScript::Reload2);
        f.handler("Advertisement", &PauseScript::Advertisement);
    }

    void Pause();
    void UnPause();
    // Asks first; the game stays frozen behind the question.
    void GoToMenu();
    void GoToShop();
    void GoToMenuConfirm();
    void GoToShopConfirm();
    // Answering no goes straight back to play, not to the pause panel.
    void No();
    // The three endless arenas, each started afresh.
    void Reload();
    void Reload1();
    void Reload2();
    // Closes every panel and leaves the time scale alone: paused, the game stays frozen
    // until Pause and UnPause are used again.
    void Advertisement();

private:
    void hideAll();
    void leaveFor(const char* scene);
};

}  // namespace flow
