#include "game/GameClasses.h"

#include "demo/FrameProbe.h"
#include "demo/SoundBoard.h"
#include "demo/Spinner.h"
#include "host/data/ClassRegistry.h"

namespace game {

void registerGameClasses(host::ClassRegistry& r) {
    r.add<demo::FrameProbe>("FrameProbe");
    r.add<demo::Spinner>("Spinner");
    r.add<demo::SoundBoard>("SoundBoard");
}

void resetGameStatics() {
    demo::FrameProbe::resetStatics();
}

}  // namespace game
