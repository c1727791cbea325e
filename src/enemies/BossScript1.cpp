#include "enemies/BossScript1.h"

namespace enemies {

void BossScript1::resetStatics() { Health = 0; }

}  // namespace enemies
