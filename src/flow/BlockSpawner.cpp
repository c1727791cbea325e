#include "flow/BlockSpawner.h"

namespace flow {

void BlockSpawner::resetStatics() { LevelT = 0; }

}  // namespace flow
