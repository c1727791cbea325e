/*
 * Fills the table that lets scene data name C++ classes: each call pairs a string with a behaviour
 * type. The strings are the class names without their namespace, so two classes from different
 * namespaces that share a name would need different strings. The string is what the data holds, so
 * a class can be renamed in C++ without touching the scenes as long as its string stays the same.
 * The types come in through the included headers, so a new class needs its header there as well as
 * a line here.
 */
#include "game/GameClasses.h"

#include "game/GameHeaders.h"
#include "host/core/ClassRegistry.h"

namespace game {

// One line a class: its name in the data files and the class. The registry learns its
// fields, hooks and class-wide reset from the class itself.
void registerGameClasses(host::ClassRegistry& r) {
    // The demo classes register in the same way as the game's own, so a scene can name them too.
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

    // Its shared counts are class-wide, but it is registered as a component as well: TimerSave
    // belongs to an instance, which resetRun looks for on the objects.
    r.add<state::staticinfo>("staticinfo");
    r.add<weapons::WeaponController>("WeaponController");
    r.add<player::PlayerController>("PlayerController");
    r.add<player::FeetDetect>("FeetDetect");
    r.add<player::HeadOver>("HeadOver");
    r.add<player::PlayerBulletCont>("PlayerBulletCont");
    r.add<player::ReviveButton>("ReviveButton");
    r.add<enemies::DestroyInTimer>("DestroyInTimer");
    r.add<enemies::EnemyBulletCont>("EnemyBulletCont");
    r.add<enemies::BulletController>("BulletController");
    r.add<enemies::PowerUp_Sword>("PowerUp_Sword");
    r.add<enemies::Target>("Target");
    r.add<enemies::Boost>("Boost");
    r.add<enemies::Random_Mov>("Random_Mov");
    r.add<enemies::EnemyMovement>("EnemyMovement");
    r.add<enemies::BossScript1>("BossScript1");
    r.add<enemies::BossDoor1>("BossDoor1");
    // For the menu classes the class name is half of the link: their describe functions add the
    // handler names, such as "Menu" or "MenuBack", and changing either string breaks the data that
    // uses it.
    r.add<flow::MenuManager>("MenuManager");
    r.add<flow::LevelButton>("LevelButton");
    r.add<flow::Text1>("Text1");
    // Not to be mixed up with audio::Settings further down, which is registered as "Settings".
    r.add<flow::SettingsScript>("SettingsScript");
    r.add<flow::CreditHandler>("CreditHandler");
    r.add<flow::TouchAndAnimate>("TouchAndAnimate");
    r.add<flow::Scrolling>("Scrolling");
    r.add<flow::FirstTimeD>("FirstTimeD");
    r.add<flow::DisableD>("DisableD");
    r.add<flow::MapSelect>("MapSelect");
    r.add<flow::BestLevel>("BestLevel");
    // Registering a class does not add it to resetRun in RecordedRuns.cpp, which names this class
    // and five others by hand. A class whose statics influence a recorded run needs a line there
    // too.
    r.add<flow::BlockSpawner>("BlockSpawner");
    r.add<flow::PauseScript>("PauseScript");
    r.add<flow::Finish>("Finish");
    r.add<flow::Transition>("Transition");
    r.add<economy::Chest_Detect>("Chest_Detect");
    r.add<economy::Chest_Mystery>("Chest_Mystery");
    r.add<economy::ShopScript>("ShopScript");
    r.add<economy::ShopAdopt>("ShopAdopt");
    r.add<economy::ShopMove>("ShopMove");
    r.add<economy::SoundShop>("SoundShop");
    r.add<economy::ShopFocus>("ShopFocus");
    r.add<economy::BulletAddition>("BulletAddition");
    r.add<audio::SoundControl>("SoundControl");
    r.add<audio::AudioShare>("AudioShare");
    r.add<audio::Settings>("Settings");
    r.add<leaderboard::HighScores>("HighScores");
    r.add<leaderboard::DisplayHighscores>("DisplayHighscores");
    r.add<presentation::CameraFollow>("CameraFollow");
    r.add<presentation::CameraShake>("CameraShake");
    r.add<presentation::PixelCamera>("PixelCamera");
    r.add<presentation::FitArtWidth>("FitArtWidth");
    r.add<presentation::SnapToPixel>("SnapToPixel");
    r.add<presentation::Cursor>("Cursor");
    r.add<presentation::PlayerDirect>("PlayerDirect");
    r.add<presentation::PlayerLook>("PlayerLook");
    r.add<presentation::PlayerSounds>("PlayerSounds");
    r.add<presentation::EnemyLook>("EnemyLook");
    r.add<presentation::PadLook>("PadLook");

    r.add<waypoints::WaypointDemo>("WaypointDemo");
}

}  // namespace game
