#include "game/GameClasses.h"

#include "demo/Dropper.h"
#include "demo/FrameProbe.h"
#include "demo/Hopper.h"
#include "demo/RayProbe.h"
#include "demo/RouteChaser.h"
#include "demo/SensorLamp.h"
#include "demo/SoundBoard.h"
#include "demo/Spinner.h"
#include "demo/UiDemo.h"
#include "enemies/DestroyInTimer.h"
#include "flow/LevelButton.h"
#include "host/data/ClassRegistry.h"
#include "player/FeetDetect.h"
#include "player/HeadOver.h"
#include "player/PlayerBulletCont.h"
#include "player/PlayerController.h"
#include "presentation/CameraFollow.h"
#include "presentation/CameraShake.h"
#include "presentation/Cursor.h"
#include "presentation/PixelCamera.h"
#include "presentation/PlayerDirect.h"
#include "presentation/PlayerLook.h"
#include "presentation/SnapToPixel.h"
#include "state/staticinfo.h"
#include "weapons/WeaponController.h"

namespace game {

void registerGameClasses(host::ClassRegistry& r) {
    r.add<demo::FrameProbe>("FrameProbe");
    r.add<demo::Spinner>("Spinner");
    r.add<demo::SoundBoard>("SoundBoard");
    r.add<demo::Dropper>("Dropper");
    r.add<demo::RayProbe>("RayProbe");
    r.add<demo::SensorLamp>("SensorLamp");
    r.add<demo::UiDemo>("UiDemo");
    r.add<demo::StickMover>("StickMover");
    r.add<demo::TapCounter>("TapCounter");
    r.add<demo::RouteChaser>("RouteChaser");
    r.add<demo::Hopper>("Hopper");

    r.add<state::staticinfo>("staticinfo");
    r.add<weapons::WeaponController>("WeaponController");
    r.add<player::PlayerController>("PlayerController");
    r.add<player::FeetDetect>("FeetDetect");
    r.add<player::HeadOver>("HeadOver");
    r.add<player::PlayerBulletCont>("PlayerBulletCont");
    r.add<enemies::DestroyInTimer>("DestroyInTimer");
    r.add<flow::LevelButton>("LevelButton");
    r.add<presentation::CameraFollow>("CameraFollow");
    r.add<presentation::CameraShake>("CameraShake");
    r.add<presentation::PixelCamera>("PixelCamera");
    r.add<presentation::SnapToPixel>("SnapToPixel");
    r.add<presentation::Cursor>("Cursor");
    r.add<presentation::PlayerDirect>("PlayerDirect");
    r.add<presentation::PlayerLook>("PlayerLook");
}

void resetGameStatics() {
    demo::FrameProbe::resetStatics();
    state::staticinfo::resetStatics();
    weapons::WeaponController::resetStatics();
    player::PlayerController::resetStatics();
    player::FeetDetect::resetStatics();
    player::HeadOver::resetStatics();
    presentation::CameraShake::resetStatics();
}

}  // namespace game
