/*
 * Turns button presses into changes of panel visibility and of the global time scale. The handlers
 * share three helpers: show switches one panel, hideAll closes the three of them, and leaveFor
 * requests a scene and restores the scale.
 */
#include "flow/PauseScript.h"

namespace flow {

namespace {
// A panel that is not assigned is skipped, so a scene can do without some of them.
void show(const host::ObjectRef& panel, bool on) {
    if (host::Object* o = panel.get()) o->setActive(on);
}
}  // namespace

void PauseScript::Pause() {
    show(PauseScreen, true);
    time().setScale(0);
}

void PauseScript::UnPause() {
    show(PauseScreen, false);
    time().setScale(1);
}

// The pause panel stays shown under the question, which is why No closes everything through
// hideAll.
void PauseScript::GoToMenu() { show(ConfirmationMenu, true); }

void PauseScript::GoToShop() { show(ConfirmationShop, true); }

void PauseScript::GoToMenuConfirm() { leaveFor("Home"); }

void PauseScript::GoToShopConfirm() { leaveFor("Shop"); }

void PauseScript::No() {
    hideAll();
    time().setScale(1);
}

void PauseScript::Reload() { leaveFor("Endless"); }

void PauseScript::Reload1() { leaveFor("Endless2nd"); }

void PauseScript::Reload2() { leaveFor("Endless3rd"); }

void PauseScript::Advertisement() { hideAll(); }

void PauseScript::hideAll() {
    show(PauseScreen, false);
    show(ConfirmationShop, false);
    show(ConfirmationMenu, false);
}

void PauseScript::leaveFor(const char* scene) {
    loadScene(scene);
    time().setScale(1);
}

}  // namespace flow
