#include "game/GameClasses.h"

#include "demo/Dropper.h"
#include "demo/FrameProbe.h"
#include "demo/RayProbe.h"
#include "demo/SensorLamp.h"
#include "demo/Spinner.h"
#include "host/data/ClassRegistry.h"

namespace game {

void registerGameClasses(host::ClassRegistry& r) {
    r.add<demo::FrameProbe>("FrameProbe");
    r.add<demo::Spinner>("Spinner");
    r.add<demo::Dropper>("Dropper");
    r.add<demo::RayProbe>("RayProbe");
    r.add<demo::SensorLamp>("SensorLamp");
}

void resetGameStatics() {
    demo::FrameProbe::resetStatics();
}

}  // namespace game
