/*
 * Handles taps on the chest as a countdown followed by a single payout. Tease holds the shakes
 * still to come, and Can closes the chest once it has paid into the shared coins.
 */
#include "economy/Chest_Mystery.h"

#include "host/core/TextFormat.h"
#include "state/staticinfo.h"

namespace economy {

void Chest_Mystery::describe(host::Fields<Chest_Mystery>& f) {
    f.field("Chest_M", &Chest_Mystery::Chest_M);
    f.field("Chest_T", &Chest_Mystery::Chest_T);
    f.field("Tease", &Chest_Mystery::Tease);
    f.field("Coin", &Chest_Mystery::Coin);
    f.field("Can", &Chest_Mystery::Can);
    f.field("ChestS", &Chest_Mystery::ChestS);
    f.field("TapS", &Chest_Mystery::TapS);
    f.handler("Touch", &Chest_Mystery::Touch);
}

void Chest_Mystery::Touch() {
    // With Tease at 4, four taps each take one off and return; the fifth finds 0 and goes on to
    // the opening.
    if (Tease != 0) {
        if (!Can) return;
        if (host::SoundSource* s = TapS.get()) s->play();
        Tease -= 1;
        if (host::AnimationPlayer* a = Chest_T.get()) a->play("Chest_Tease");
        return;
    }
    if (!Can) return;
    // The draw is a whole number of hundreds: 7 gives 700 coins.
    Gain = static_cast<float>(random().range(0, 10) * 100);
    if (host::WorldText* t = Coin.get()) {
        std::string line("+");
        line += host::numberText(Gain);
        line += "Coins";
        t->setText(line);
    }
    if (host::SoundSource* s = ChestS.get()) s->play();
    if (host::AnimationPlayer* a = Chest_M.get()) a->play("Chest");
    // From here on Touch() returns early, until start() sets Can again.
    Can = false;
    state::staticinfo::Coin += Gain;
}

}  // namespace economy
