/*
 * Rewrites the label every frame from the static high score, so a changed score shows without any
 * notification.
 */
#include "flow/BestLevel.h"

#include "host/core/TextFormat.h"
#include "state/staticinfo.h"

namespace flow {

std::string BestLevel::lineFor(int level) {
    // Negative values count as none too.
    if (level < 1) return "Best level: none yet";
    std::string line = "Best level: <color=#f2c25c>";
    line += host::numberText(level);
    line += "</color>";
    return line;
}

void BestLevel::update() {
    if (host::Text* t = text.get()) t->setText(lineFor(state::staticinfo::Highscore));
}

}  // namespace flow
