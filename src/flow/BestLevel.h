#pragma once
#include <string>

#include "host/core/Behaviour.h"
#include "host/ui/Text.h"

namespace flow {

// Shows the best level the player has reached in the endless arenas (the kept high
// score) on the arena selection, so a player sees what there is to beat before choosing.
class BestLevel : public host::Behaviour {
public:
    host::Ref<host::Text> text;

    static void describe(host::Fields<BestLevel>& f) { f.field("text", &BestLevel::text); }

    void update() override;
    // What the line says for a best level (0: none reached yet).
    static std::string lineFor(int level);
};

}  // namespace flow
