/*
 * Copies staticinfo::Coin into the counter each frame, except in the "Levels" scene.
 */
#include "flow/Text1.h"

#include "host/core/TextFormat.h"
#include "state/staticinfo.h"

namespace flow {

void Text1::update() {
    if (app().sceneName() == "Levels") return;
    if (host::Text* t = text11.get()) t->setText(host::numberText(state::staticinfo::Coin));
}

}  // namespace flow
