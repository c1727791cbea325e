#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/BlockSpawner.h"
#include "host/audio/SoundSource.h"
#include "host/draw/AnimationPlayer.h"
#include "host/store/Store.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "player/PlayerController.h"
#include "presentation/CameraShake.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

using host::Color;
using player::PlayerController;
using state::staticinfo;
using testing_support::TestApp;

namespace {

constexpr float kFrame = 1.0f / 60;

// A level as the game builds one: floor, weapons, the game's own player wired to the HUD,
// the end screen and the screen wipe, with `extra` objects (JSON entries, leading comma).
std::string levelScene(const std::string& extra) {
    return R"({"objects": [
      {"name": "Floor", "tag": "Obstacle", "position": [0, -0.5], "components": [{"type": "BoxShape", "Size": [40, 1]}]},
      {"name": "Weapons", "components": [{"type": "WeaponController"}]},
      {"template": "player", "position": [0, 0.5], "set": {"PlayerController": {
        "Heart1": "Hud/Hearts/Heart1", "Heart2": "Hud/Hearts/Heart2", "Heart3": "Hud/Hearts/Heart3",
        "ShurikenT": "Hud/Ammo/Count", "CoinValue": "Hud/Coins/Count", "Anim2": "Transition/Wipe",
        "EndScreen": "EndScreen", "Highscore": "EndScreen/Panel/Score"}}},
      {"template": "hud"},
      {"template": "end_screen"},
      {"name": "Transition", "components": [{"type": "Canvas", "SortingOrder": 50}], "children": [
        {"name": "Wipe", "components": [{"type": "Image", "Picture": "transition/wipe"},
                                        {"type": "AnimationPlayer", "Animation": "transition"}]}]})" +
           extra + "]}";
}

const char* kEndless = R"(, {"name": "Arena", "tag": "Endless"})";

enum class Heart { Full, Half, Hidden };

void PrintTo(Heart h, std::ostream* os) { *os << (h == Heart::Full ? "full" : h == Heart::Half ? "half" : "hidden"); }

struct Level {
    TestApp t{options()};

    static TestApp::Options options() {
        TestApp::Options o;
        o.services = true;
        o.frameTime = kFrame;
        return o;
    }
    explicit Level(const std::string& extra = "") {
        if (!t.loadSceneText(levelScene(extra))) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step(10);  // on the floor, every behaviour started
    }
    host::Object* playerObject() { return t.app().find("Player_Obj"); }
    PlayerController& pc() { return *playerObject()->get<PlayerController>(); }
    host::SoundSource& sound(const char* name) {
        return *playerObject()->child("Sounds")->child(name)->get<host::SoundSource>();
    }
    std::string hitState() { return playerObject()->get<host::AnimationPlayer>()->stateName(); }
    std::string wipeState() { return t.path("Transition/Wipe")->get<host::AnimationPlayer>()->stateName(); }
    host::Object& endScreen() { return *t.path("EndScreen"); }
    std::string scoreLine() { return t.component<host::Text>("EndScreen/Panel/Score")->text(); }

    Heart heart(int i) {
        host::Object* h = t.path("Hud/Hearts/Heart" + std::to_string(i));
        if (!h->activeSelf()) return Heart::Hidden;
        Color c = h->get<host::Image>()->color();
        if (c == Color{1, 1, 1, 0.5f}) return Heart::Half;
        EXPECT_EQ(c, (Color{1, 1, 1, 1})) << "heart " << i << " is neither full nor half";
        return Heart::Full;
    }
    std::vector<Heart> hearts() { return {heart(1), heart(2), heart(3)}; }

    // Drops a small box made of `keys` (object keys: tag, name, layer) onto the player's
    // head and runs until it is gone or has lain there half a second. The box's object.
    host::ObjectRef drop(const std::string& keys) {
        std::string name = "t_drop" + std::to_string(drops_++);
        t.putTemplate(name, "{" + keys + R"(, "components": [
          {"type": "Body", "Mass": 0.1, "GravityScale": 1}, {"type": "BoxShape", "Size": [0.2, 0.2]}]})");
        host::ObjectRef o = t.app().instantiate(name, {0, 1.3f, 0});
        EXPECT_TRUE(o.get()) << keys;
        for (int i = 0; i < 60 && o.get(); ++i) t.step();
        return o;
    }
    void kill() {
        drop(R"("name": "Slash", "tag": "Attack_1")");
        ASSERT_LT(pc().Health, 1);
    }

private:
    int drops_ = 0;
};

}  // namespace

TEST(PlayerControllerDamage, SixHitsEmptyTheHeartsFromTheLastDownAndTheSixthKills) {
    struct Row {
        float health;
        Heart h1, h2, h3;
    };
    const std::vector<Row> rows = {
        {5, Heart::Full, Heart::Full, Heart::Half},   {4, Heart::Full, Heart::Full, Heart::Hidden},
        {3, Heart::Full, Heart::Half, Heart::Hidden}, {2, Heart::Full, Heart::Hidden, Heart::Hidden},
        {1, Heart::Half, Heart::Hidden, Heart::Hidden}, {0, Heart::Hidden, Heart::Hidden, Heart::Hidden},
    };
    Level l;
    EXPECT_EQ(l.hearts(), (std::vector<Heart>{Heart::Full, Heart::Full, Heart::Full}));
    for (const Row& r : rows) {
        host::ObjectRef shot = l.drop(R"("name": "Enemy_Bullet", "tag": "EnemyBullet", "layer": "EnemyShot")");
        EXPECT_FALSE(shot.get()) << "the shot is taken away";
        EXPECT_EQ(l.pc().Health, r.health);
        EXPECT_EQ(l.hearts(), (std::vector<Heart>{r.h1, r.h2, r.h3})) << "at health " << r.health;
    }
    // Dead: no running, jumping or shot impulse, and the death sound.
    EXPECT_EQ(l.pc().JumpForce, 0);
    EXPECT_EQ(l.pc().forceMultiplier, 0);
    EXPECT_TRUE(l.pc().DeadF);
    EXPECT_TRUE(l.sound("Death").isPlaying());
}

TEST(PlayerControllerDamage, EachKindOfContactHasItsOwnEffect) {
    struct Case {
        const char* what;
        const char* keys;
        float health;
        bool removed;
        bool hitFlash;  // the hit animation and the hit sound
        bool hitSound;
        float ammo;     // added
        int chests;     // added
        bool coinSound;
    };
    const std::vector<Case> cases = {
        {"an enemy shot", R"("name": "Enemy_Bullet", "tag": "EnemyBullet", "layer": "EnemyShot")", 5, true, true, true, 0, 0,
         false},
        {"an enemy's body", R"("name": "Kappa", "tag": "Enemy", "layer": "Enemy")", 5, true, true, true, 0, 0, false},
        {"a boss's body", R"("name": "Onryo_Boss", "tag": "Enemy", "layer": "Boss")", 6, false, false, false, 0, 0, false},
        {"a boss's heavy attack, whatever its layer", R"("name": "Slam", "tag": "Attack_1", "layer": "Boss")", 0, true, true,
         true, 0, 0, false},
        {"a boss's light attack", R"("name": "Swipe", "tag": "Attack_2", "layer": "Boss")", 5, true, true, true, 0, 0, false},
        {"a laser bolt, by its name", R"("name": "Laser_Bullet", "layer": "EnemyShot")", 3, true, false, true, 0, 0, false},
        {"a laser bolt tagged as a shot counts twice", R"("name": "Laser_Bullet", "tag": "EnemyBullet", "layer": "EnemyShot")",
         2, true, true, true, 0, 0, false},
        {"a coin: ammunition, not coins", R"("name": "Coin", "tag": "Collect_Coin", "layer": "Pickup")", 6, true, false, false,
         1, 0, true},
        {"a big coin", R"("name": "Coin1", "tag": "Collect_Coin1", "layer": "Pickup")", 6, true, false, false, 100, 0, true},
        {"a chest", R"("name": "Chest", "tag": "Collect_Chest", "layer": "Pickup")", 6, true, false, false, 15, 1, true},
        {"a crate", R"("name": "Crate", "tag": "Obstacle")", 6, false, false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level l;
        const float ammo = staticinfo::Ammo, coins = staticinfo::Coin;
        const int chests = staticinfo::ChestAmount;
        presentation::CameraShake::shakeDuration = 0;
        host::ObjectRef o = l.drop(c.keys);
        EXPECT_EQ(l.pc().Health, c.health);
        EXPECT_EQ(o.get() == nullptr, c.removed);
        EXPECT_EQ(l.hitState() == "Player_Hit", c.hitFlash);
        EXPECT_EQ(l.sound("Hit").isPlaying(), c.hitSound);
        EXPECT_EQ(presentation::CameraShake::shakeDuration > 0, c.hitSound) << "the camera shakes with every hit";
        EXPECT_EQ(staticinfo::Ammo, ammo + c.ammo);
        EXPECT_EQ(staticinfo::Coin, coins);
        EXPECT_EQ(staticinfo::ChestAmount, chests + c.chests);
        EXPECT_EQ(l.sound("Coin").isPlaying(), c.coinSound);
    }
}

TEST(PlayerControllerDamage, TheHudShowsAmmunitionAndCoinsAsTheProfileHasThem) {
    Level l;
    staticinfo::Ammo = -5;
    staticinfo::Coin = 12.5f;
    l.t.step();
    EXPECT_EQ(l.t.component<host::Text>("Hud/Ammo/Count")->text(), "-5");
    EXPECT_EQ(l.t.component<host::Text>("Hud/Coins/Count")->text(), "12.5");
    EXPECT_EQ(l.pc().Shuriken, -5);
}

// An endless run ends on the end screen a second after death; a level counter above the
// stored high score is the new record, written into the end screen's line once and kept
// in the profile.
TEST(PlayerControllerDamage, AnEndlessDeathShowsTheEndScreenAfterASecondAndTakesTheRecord) {
    Level l(kEndless);
    flow::BlockSpawner::LevelT = 12;
    staticinfo::Highscore = 10;
    staticinfo::HasScore = true;
    const std::string sceneLine = l.scoreLine();
    l.kill();
    EXPECT_NE(l.wipeState(), "Out") << "an endless arena does not wipe";

    l.t.stepSeconds(0.9f);
    EXPECT_FALSE(l.endScreen().activeSelf());
    EXPECT_EQ(staticinfo::Highscore, 10);
    EXPECT_TRUE(staticinfo::HasScore);
    EXPECT_EQ(l.scoreLine(), sceneLine);

    l.t.stepSeconds(0.2f);
    EXPECT_TRUE(l.endScreen().activeSelf());
    EXPECT_EQ(staticinfo::Highscore, 12);
    EXPECT_EQ(l.scoreLine(), "Level Reached: 12  HighScore:12");
    EXPECT_FALSE(staticinfo::HasScore);

    // Taken once: a counter that goes on rising changes nothing now, and the score to
    // upload is cleared in every frame of the ended run.
    flow::BlockSpawner::LevelT = 20;
    staticinfo::HasScore = true;
    l.t.step();
    EXPECT_EQ(staticinfo::Highscore, 12);
    EXPECT_FALSE(staticinfo::HasScore);
    EXPECT_EQ(l.t.app().sceneName(), "TestScene");
}

TEST(PlayerControllerDamage, TheRecordReachesTheSavedProfile) {
    Level l(R"(, {"name": "Arena", "tag": "Endless"}, {"name": "Holder", "components": [{"type": "staticinfo"}]})");
    flow::BlockSpawner::LevelT = 12;
    staticinfo::Highscore = 10;
    l.kill();
    l.t.stepSeconds(1.1f);
    ASSERT_EQ(staticinfo::Highscore, 12);
    l.t.stepSeconds(5.1f);  // the holder saves every five seconds
    EXPECT_EQ(l.t.app().service<host::Store>()->getInt("Highscore"), 12);
}

TEST(PlayerControllerDamage, ALevelThatOnlyEqualsTheHighScoreLeavesTheLineAsTheSceneSetIt) {
    Level l(kEndless);
    flow::BlockSpawner::LevelT = 12;
    staticinfo::Highscore = 12;
    staticinfo::HasScore = true;
    const std::string sceneLine = l.scoreLine();
    l.kill();
    l.t.stepSeconds(1.1f);
    EXPECT_TRUE(l.endScreen().activeSelf());
    EXPECT_EQ(staticinfo::Highscore, 12);
    EXPECT_EQ(l.scoreLine(), sceneLine);
    EXPECT_FALSE(staticinfo::HasScore) << "cleared with or without a record";
}

// A confirmation dialog or the level list over the arena keeps the end screen from
// covering it; the record is taken all the same.
TEST(PlayerControllerDamage, TheEndScreenWaitsWhileAConfirmationOrTheLevelListIsUp) {
    for (const char* tag : {"Confirm", "Levels"}) {
        SCOPED_TRACE(tag);
        Level l(std::string(kEndless) + R"(, {"name": "Dialog", "tag": ")" + tag + R"("})");
        flow::BlockSpawner::LevelT = 12;
        staticinfo::Highscore = 10;
        l.kill();
        l.t.stepSeconds(1.1f);
        EXPECT_FALSE(l.endScreen().activeSelf());
        EXPECT_EQ(staticinfo::Highscore, 12);
    }
}

// A story level (nothing tagged "Endless") wipes out at death and starts again a second
// later, unless a revive begins within that second.
TEST(PlayerControllerDamage, AStoryLevelRestartsASecondAfterDeathUnlessARevivesStarts) {
    for (bool revive : {false, true}) {
        SCOPED_TRACE(revive ? "revived" : "not revived");
        Level l;
        host::ObjectRef before = l.playerObject();
        l.kill();
        EXPECT_EQ(l.wipeState(), "Out");
        l.t.stepSeconds(0.5f);
        EXPECT_EQ(l.wipeState(), "Out");
        EXPECT_GT(l.t.path("Transition/Wipe")->get<host::AnimationPlayer>()->elapsed(), 0.4f)
            << "the wipe plays through, not started again every frame";
        if (revive) PlayerController::NoDmgTrue = true;
        l.t.stepSeconds(0.4f);
        EXPECT_TRUE(before.get()) << "reloaded too soon";
        l.t.stepSeconds(0.2f);
        EXPECT_EQ(before.get() == nullptr, !revive);
        if (revive) {
            EXPECT_EQ(l.pc().Health, 4);
        } else {
            ASSERT_TRUE(l.playerObject());
            EXPECT_EQ(l.pc().Health, 6) << "the level starts again";
        }
    }
}

// The revive after an endless run's end: the end screen goes, the player is held at two
// hearts for three seconds whatever hits, then plays on; the next death is silent and
// waits its second again.
TEST(PlayerControllerDamage, ARevivedPlayerIsHeldAtTwoHeartsForThreeSecondsThenDiesQuietly) {
    Level l(kEndless);
    l.kill();
    l.t.stepSeconds(1.1f);
    ASSERT_TRUE(l.endScreen().activeSelf());

    PlayerController::NoDmgTrue = true;  // as a rewarded ad watched to the end sets it
    const std::uint64_t revived = l.t.app().frameCount();
    auto stepUntil = [&](float seconds) {
        while (static_cast<float>(l.t.app().frameCount() - revived) * kFrame < seconds) l.t.step();
    };
    l.t.step();
    EXPECT_FALSE(l.endScreen().activeSelf());
    EXPECT_EQ(l.pc().Health, 4);
    EXPECT_EQ(l.hearts(), (std::vector<Heart>{Heart::Full, Heart::Full, Heart::Hidden}));
    EXPECT_EQ(l.pc().JumpForce, 5);
    EXPECT_EQ(l.pc().forceMultiplier, 10);

    // Hits still land (and take what hit away), but the revive puts the health back.
    host::ObjectRef slam = l.drop(R"("name": "Slam", "tag": "Attack_1")");
    EXPECT_FALSE(slam.get());
    host::ObjectRef shot = l.drop(R"("name": "Enemy_Bullet", "tag": "EnemyBullet", "layer": "EnemyShot")");
    EXPECT_FALSE(shot.get());
    EXPECT_EQ(l.pc().Health, 4);
    EXPECT_TRUE(PlayerController::NoDmgTrue);
    stepUntil(2.9f);
    EXPECT_TRUE(PlayerController::NoDmgTrue) << "the revive lasts three seconds";
    EXPECT_EQ(l.pc().Health, 4);
    EXPECT_FALSE(l.endScreen().activeSelf()) << "the countdown was cancelled";
    stepUntil(3.1f);
    EXPECT_FALSE(PlayerController::NoDmgTrue);
    EXPECT_EQ(l.pc().Health, 4);
    EXPECT_EQ(l.hearts(), (std::vector<Heart>{Heart::Full, Heart::Full, Heart::Hidden}));
    EXPECT_EQ(l.pc().JumpForce, 5);

    l.sound("Death").stop();
    l.kill();
    l.t.step();
    EXPECT_FALSE(l.sound("Death").isPlaying()) << "the death sound plays once a scene";
    l.t.stepSeconds(0.9f);
    EXPECT_FALSE(l.endScreen().activeSelf());
    l.t.stepSeconds(0.2f);
    EXPECT_TRUE(l.endScreen().activeSelf());
}
