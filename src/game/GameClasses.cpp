#include "game/GameClasses.h"

#include "demo/Dropper.h"
#include "demo/FrameProbe.h"
#include "demo/Hopper.h"
#include "demo/LoadSceneAfter.h"
#include "demo/RayProbe.h"
#include "demo/RouteChaser.h"
#include "demo/SensorLamp.h"
#include "demo/SoundBoard.h"
#include "demo/Spinner.h"
#include "host/data/ClassRegistry.h"
#include "presentation/CameraFollow.h"
#include "presentation/CameraShake.h"
#include "presentation/PlayerDirect.h"

namespace game {

void registerGameClasses(host::ClassRegistry& r) {
    r.add<demo::FrameProbe>("FrameProbe");
    r.add<demo::Spinner>("Spinner");
    r.add<demo::LoadSceneAfter>("LoadSceneAfter");
    r.add<demo::SoundBoard>("SoundBoard");
    r.add<demo::Dropper>("Dropper");
    r.add<demo::RayProbe>("RayProbe");
    r.add<demo::SensorLamp>("SensorLamp");
    r.add<demo::RouteChaser>("RouteChaser");
    r.add<demo::Hopper>("Hopper");

    r.add<presentation::CameraFollow>("CameraFollow");
    r.add<presentation::CameraShake>("CameraShake");
    r.add<presentation::PlayerDirect>("PlayerDirect");
}

void resetGameStatics() {
    demo::FrameProbe::resetStatics();
    presentation::CameraShake::resetStatics();
}

}  // namespace game
