#pragma once
#include "host/platform/RunHooks.h"

namespace game {

// The game's part in recorded runs: the endless arenas (the scenes with an object tagged
// "Endless") are recorded; a run is over when the player's end of run has come; the
// holder's profile values are the start state; the spawner's level is the run's level.
host::RunHooks recordedRunHooks();

}  // namespace game
