#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// The endless arena's wave spawner. For now only its level counter, which the player's
// end of run reads for the high score.
class BlockSpawner : public host::Behaviour {
public:
    static inline int LevelT = 0;

    static void resetStatics();
};

}  // namespace flow
