/*
 * Runs the player: movement, health and hearts, aimed shots, pickups and the end of a run. The
 * physics step handles the keyboard's movement, jump and crouch, while update() drives the rest
 * each frame in an order that matters: revive, end-of-run countdown, hearts, death. That way a
 * player being revived is back at Health 4 before the death check. Contacts change Health and the
 * counters in staticinfo, and a later update() brings hearts and texts into line. Ground and
 * ceiling contact arrive as statics from FeetDetect and HeadOver.
 */
#include "player/PlayerController.h"

#include <cmath>
#include <limits>

#include "host/core/TextFormat.h"
#include "host/draw/PictureDisplay.h"

#include "flow/BlockSpawner.h"
#include "player/FeetDetect.h"
#include "player/HeadOver.h"
#include "presentation/CameraShake.h"
#include "state/staticinfo.h"
#include "weapons/WeaponController.h"

namespace player {

using presentation::CameraShake;
using state::staticinfo;
using weapons::WeaponController;

namespace {

void show(const host::ObjectRef& o, bool shown) {
    if (host::Object* obj = o.get()) obj->setActive(shown);
}

// Hearts are UI images in the HUD, but a sprite works as well.
void tint(const host::ObjectRef& o, host::Color c) {
    if (host::Object* obj = o.get())
        if (auto* picture = obj->get<host::PictureDisplay>()) picture->setColor(c);
}

constexpr host::Color kHalfHeart{1, 1, 1, 0.5f};
constexpr host::Color kFullHeart{1, 1, 1, 1};

}  // namespace

// Some of these values do not last: start() assigns Health, CanJump and ShootTimer, update()
// overwrites Shuriken from the shared ammo, and reviveStep() sets NoDmg back to 3 while no revive
// runs.
void PlayerController::describe(host::Fields<PlayerController>& f) {
    f.field("cam", &PlayerController::cam);
    f.field("_joystick", &PlayerController::_joystick);
    f.field("JumpForce", &PlayerController::JumpForce);
    f.field("MoveSpeed", &PlayerController::MoveSpeed);
    f.field("Spr1", &PlayerController::Spr1);
    f.field("CanJump", &PlayerController::CanJump);
    f.field("prefabToSpawn", &PlayerController::prefabToSpawn);
    f.field("prefabToSpawn2", &PlayerController::prefabToSpawn2);
    f.field("prefabToSpawn3", &PlayerController::prefabToSpawn3);
    f.field("prefabToSpawn4", &PlayerController::prefabToSpawn4);
    f.field("forceMultiplier", &PlayerController::forceMultiplier);
    f.field("Health", &PlayerController::Health);
    f.field("Heart1", &PlayerController::Heart1);
    f.field("Heart2", &PlayerController::Heart2);
    f.field("Heart3", &PlayerController::Heart3);
    f.field("Particles", &PlayerController::Particles);
    f.field("ShurikenT", &PlayerController::ShurikenT);
    f.field("Shuriken", &PlayerController::Shuriken);
    f.field("CoinValue", &PlayerController::CoinValue);
    f.field("Chest", &PlayerController::Chest);
    f.field("ForceImpulse", &PlayerController::ForceImpulse);
    f.field("ShootTimer", &PlayerController::ShootTimer);
    f.field("Anim2", &PlayerController::Anim2);
    f.field("enemyTag", &PlayerController::enemyTag);
    f.field("Highscore", &PlayerController::Highscore);
    f.field("EndScreen", &PlayerController::EndScreen);
    f.field("JumpS", &PlayerController::JumpS);
    f.field("ShootS", &PlayerController::ShootS);
    f.field("CoinS", &PlayerController::CoinS);
    f.field("DeadS", &PlayerController::DeadS);
    f.field("HitS", &PlayerController::HitS);
    f.field("DeadF", &PlayerController::DeadF);
    f.field("NoDmg", &PlayerController::NoDmg);
    f.handler("Jump", &PlayerController::Jump);
    f.handler("FireBullet", &PlayerController::FireBullet);
    f.handler("Fire", &PlayerController::Fire);
}

void PlayerController::play(const host::Ref<host::SoundSource>& s) {
    if (auto* source = s.get()) source->play();
}

// Plays the opening half of the scene wipe, whose closing half is in deathStep(). Scenes with an
// "Endless" object have neither.
void PlayerController::created() {
    if (!findWithTag("Endless"))
        if (auto* a = Anim2.get()) a->play("In");
}

void PlayerController::start() {
    Health = 6;
    Timer2 = 1;
    CanJump = 2;
    // Keeps the normal speed, which fixedUpdate() goes back to after a crouch. It must be set
    // before the first physics step, or that step would copy an unset speed into MoveSpeed.
    MoveSpeedObj = MoveSpeed;
    ShootTimer = WeaponController::CurrentSpeed;
    Spr = getComponent<host::SpriteRenderer>();
    rb = getComponent<host::Body>();
    Hit = getComponent<host::AnimationPlayer>();
}

// Holds a key press until a physics step can use it. A frame may have no physics step, and the
// press would be lost; it may have several, and the press would count in each.
void PlayerController::latchPresses() {
    // Seen once per frame, in whichever of the frame's hooks comes first.
    if (latchedFrame_ == time().frame()) return;
    latchedFrame_ = time().frame();
    if (input().pressed("w")) jumpLatched_ = true;
    if (input().pressed("d")) rightLatched_ = true;
    if (input().pressed("a")) leftLatched_ = true;
}

// Reads and clears the latch in one go, so one press acts in one physics step.
bool PlayerController::takePress(bool& latched) {
    bool was = latched;
    latched = false;
    return was;
}

void PlayerController::fixedUpdate() {
    latchPresses();
    host::Body* body = rb.get();

    // The timer loses 20 a second, so a CurrentSpeed of 10 means about half a second between
    // shots.
    ShootTimer = ShootTimer - 20 * deltaTime();
    if (ShootTimer < 0) CanShoot = true;

    CanShift = FeetDetect::CanShift;
    // The jumps are refilled in every step in which the feet touch, so the count runs down only
    // once they have left the ground.
    if (CanShift) CanJump = 2;
    HeadCollision = HeadOver::HeadCollision2;

    host::Vec2 up = transform().up();
    host::Vec2 right = transform().right();
    // The press is taken before the count is tested, so one made with no jumps left is dropped and
    // does not fire on landing.
    if (takePress(jumpLatched_) && CanJump > 0) {
        if (body) body->impulse(up * static_cast<float>(JumpForce * 5));
        CanJump -= 1;
    }
    // Both presses are taken whether or not the key is still down. Otherwise the press of a quick
    // tap would stay latched and add its impulse to a later hold.
    bool rightPress = takePress(rightLatched_);
    bool leftPress = takePress(leftLatched_);
    if (input().held("d")) {
        host::Vec3 s = transform().localScale();
        // The sign of the x scale turns the picture: 4 faces right, -4 left. With both keys held
        // the "a" branch runs last, so the player faces left while the two steady forces cancel
        // out.
        transform().setLocalScale({4, s.y, 0});
        // A fresh press adds a kick to the steady force: MoveSpeed 5 and ForceImpulse 20 give an
        // impulse of 5 * 0.5 * 2 = 5, next to a force of 5 * 22 = 110.
        if (rightPress && body) body->impulse(right * (MoveSpeed * 0.5f * (ForceImpulse / 10)));
        if (body) body->force(right * (MoveSpeed * 22));
    }
    if (input().held("a")) {
        host::Vec3 s = transform().localScale();
        transform().setLocalScale({-4, s.y, 0});
        if (leftPress && body) body->impulse(right * (-MoveSpeed * 0.5f * (ForceImpulse / 10)));
        if (body) body->force(right * (-MoveSpeed * 22));
    }

    bool shift = input().held("left shift");
    // Read after the facing change above, so that the crouch scale below keeps the new sign of x.
    host::Vec3 s = transform().localScale();
    if (!shift) {
        // Under a ceiling, letting go of shift changes nothing: the player stays at half height
        // and crouch speed until HeadOver reports the head free.
        if (!HeadCollision) {
            transform().setLocalScale({s.x, 4, 0});
            MoveSpeed = MoveSpeedObj;
        }
    } else if (CanShift) {
        transform().setLocalScale({s.x, 2, 0});
        MoveSpeed = MoveSpeedObj * 2;
    }
}

float PlayerController::stickHorizontal() const {
    const host::Stick* s = _joystick.get();
    return s ? s->stickValue() : 0.0f;
}

void PlayerController::update() {
    latchPresses();
    reviveStep();
    if (auto* t = CoinValue.get()) t->setText(host::numberText(staticinfo::Coin));
    endOfRunStep();
    // A copy taken once per frame. FireBullet() and Fire() test this copy but spend
    // staticinfo::Ammo, so ammo picked up counts from the next update().
    Shuriken = staticinfo::Ammo;
    // Only the horizontal speed comes from the stick. The vertical part is passed through, or each
    // frame would stop a jump or fall.
    if (host::Body* body = rb.get()) body->setVelocity({stickHorizontal() * MoveSpeed, body->velocity().y});
    if (auto* t = ShurikenT.get()) t->setText(host::numberText(Shuriken));
    heartsStep();
    deathStep();
}

// While NoDmgTrue is set, this undoes a death every frame for about three seconds: it stops the
// end-of-run timer, hides the end screen and restores two full hearts. Otherwise it only keeps the
// countdown at its full 3.
void PlayerController::reviveStep() {
    if (!NoDmgTrue) {
        NoDmg = 3;
        return;
    }
    // The last frame of the revive still holds the player up, so it ends with Health 4.
    if (NoDmg < 0) NoDmgTrue = false;
    TimerBool = false;
    Timer2 = 1;
    NoDmg -= deltaTime();
    show(Heart2, true);
    show(Heart1, true);
    JumpForce = 5;
    MoveSpeed = 5;
    CanJump = 2;
    forceMultiplier = 10;
    tint(Heart2, kFullHeart);
    tint(Heart1, kFullHeart);
    show(EndScreen, false);
    Health = 4;
}

// deathStep() sets TimerBool, and Timer2 starts at 1, so this acts about a second after death.
// Timer2 then stays below zero, so the code past the first return runs every frame until a revive
// or a scene load.
void PlayerController::endOfRunStep() {
    if (TimerBool) Timer2 -= deltaTime();
    if (Timer2 >= 0) return;
    if (!findWithTag("Levels") && !findWithTag("Confirm")) show(EndScreen, true);
    // Outside endless play a death restarts the current scene, and no level record is taken.
    if (!findWithTag("Endless")) {
        loadScene(app().sceneName());
        return;
    }
    int level = flow::BlockSpawner::LevelT;
    // With a record of 12, a level of 15 and Health 0, the new record is 15. Health is then -100,
    // which fails the -99 test in later frames.
    if (staticinfo::Highscore < level && -99 < Health && Health < 1) {
        // Far below any real damage, so the record is taken once per death.
        Health = -100;
        // Stored before the line is built, so a new record of 15 shows as both the level reached
        // and the high score.
        staticinfo::Highscore = level;
        if (auto* t = Highscore.get()) {
            std::string line = "Level Reached: ";
            line += host::numberText(level);
            line += "  HighScore:";
            line += host::numberText(staticinfo::Highscore);
            t->setText(std::move(line));
        }
    }
    staticinfo::HasScore = false;
}

// Each heart stands for two points. At Health 5 the third is dimmed; at 3 it is hidden and the
// second dimmed. These tests only take hearts away, so reviveStep() has to bring them back. The
// first heart is hidden in deathStep().
void PlayerController::heartsStep() {
    if (Health < 6) tint(Heart3, kHalfHeart);
    if (Health < 5) show(Heart3, false);
    if (Health < 4) tint(Heart2, kHalfHeart);
    if (Health < 3) show(Heart2, false);
    if (Health < 2) tint(Heart1, kHalfHeart);
}

// Runs every frame while the player is dead, so the one-time effects need guards: DeadF for the
// sound and wipeStarted_ for the wipe. The wipe's guard is cleared while the player is alive or
// being revived.
void PlayerController::deathStep() {
    if (Health >= 1 || NoDmgTrue) {
        wipeStarted_ = false;
        return;
    }
    if (!DeadF) {
        play(DeadS);
        DeadF = true;
    }
    show(Heart1, false);
    forceMultiplier = 0;
    JumpForce = 0;
    MoveSpeed = 0;
    // Starts the countdown that endOfRunStep() picks up in the next frame, as that step has
    // already run in this one.
    TimerBool = true;
    if (!findWithTag("Endless") && !wipeStarted_) {
        if (auto* a = Anim2.get()) a->play("Out");
        wipeStarted_ = true;
    }
}

// The object that struck is removed as well, so one bullet or enemy costs health once.
void PlayerController::hit(host::Object& other, float strength) {
    play(HitS);
    Health -= strength;
    CameraShake::shakeDuration = 0.05f;
    if (auto* a = Hit.get()) a->play("Player_Hit");
    remove(other);
}

void PlayerController::contactBegin(const host::Contact& c) {
    host::Object& other = c.other;
    const std::string& tag = other.tag();
    // Each test stands on its own: an object matching two of them has both effects.
    if (tag == "EnemyBullet" || (tag == "Enemy" && other.layer() != app().layers().indexOf("Boss"))) hit(other, 1);
    // Six points is the whole of the Health set in start(), so this attack kills from any state.
    if (tag == "Attack_1") hit(other, 6);
    if (tag == "Attack_2") hit(other, 1);
    // Matched by name and not by tag, so it adds up with the tests above: an "EnemyBullet" called
    // "Laser_Bullet" costs 1 + 3 = 4 points.
    if (other.name() == "Laser_Bullet") {
        Health -= 3;
        CameraShake::shakeDuration = 0.05f;
        play(HitS);
        remove(other);
    }
    if (tag == "Collect_Coin") {
        play(CoinS);
        staticinfo::Ammo += 1;
        remove(other);
    }
    if (tag == "Collect_Coin1") {
        play(CoinS);
        staticinfo::Ammo += 100;
        remove(other);
    }
    if (tag == "Collect_Chest") {
        staticinfo::Ammo += 15;
        play(CoinS);
        staticinfo::ChestAmount += 1;
        remove(other);
    }
}

// Gives the same impulse as the "w" key and draws on the same CanJump count, so the two together
// cannot exceed the allowed jumps. JumpForce 5 gives an impulse of 25.
void PlayerController::Jump() {
    if (CanJump > 0) {
        play(JumpS);
        if (host::Body* body = rb.get()) body->impulse(transform().up() * static_cast<float>(JumpForce * 5));
        CanJump -= 1;
    }
}

// CanShoot is tested once for the whole volley. The first launch clears it, yet the five extra
// Multishot calls still go out, six in all, each with its own target search and spread.
void PlayerController::FireBullet() {
    if (Shuriken > 0 && CanShoot) {
        FireFunction();
        if (WeaponController::Multishot)
            for (int i = 0; i < 5; ++i) FireFunction();
        ShootTimer = WeaponController::CurrentSpeed;
    }
}

void PlayerController::FireFunction() {
    std::vector<host::Object*> targets = findAllWithTag(enemyTag);
    log("Start");
    if (targets.empty()) return;

    host::Vec3 p = transform().position();
    float best = std::numeric_limits<float>::infinity();
    for (host::Object* t : targets) {
        float d = host::distance(p, t->transform().position());
        // The strict comparison keeps the first of two equally near targets.
        if (d < best) {
            best = d;
            NearestOBj = t;
        }
    }
    // Tested after the search, so NearestOBj is up to date even when nothing is equipped.
    if (!WeaponController::Equipped) return;

    host::Vec3 S{p.x, p.y + 0.65f, p.z};
    play(ShootS);
    log("Equipped Is Wrong");
    staticinfo::Ammo -= 1;

    host::Object* nearest = NearestOBj.get();
    if (!nearest) return;
    host::Vec3 T = nearest->transform().position();
    float r = random().range(-WeaponController::CurrentSpread, WeaponController::CurrentSpread);
    // The spread shifts only the height of the aim: r = 5 aims 0.5 - 0.2 = 0.3 above the target's
    // position.
    host::Vec2 A{T.x, T.y + r / 10 - 0.2f};
    host::Vec2 toAim = A - S.xy();
    // With the aim point on the muzzle there is no direction. The zero vector avoids a division by
    // zero, and the shot then gets no impulse.
    host::Vec2 D = toAim.length() > 0.00001f ? toAim / toAim.length() : host::Vec2{};
    float d = host::distance(S.xy(), T.xy());
    // The picture points at the target itself, not along the spread.
    float theta = std::atan2(T.y - S.y, T.x - S.x) * host::kRadToDeg;

    // The impulse grows with the target's distance: forceMultiplier 10 at distance 4 gives 10 * 4
    // * 0.25 = 10. CanShoot is cleared only if a shot was really created.
    auto launch = [&](const host::TemplateRef& t) {
        host::Object* shot = create(t, S);
        if (!shot) return;
        if (auto* body = shot->get<host::Body>()) body->impulse(D * forceMultiplier * d * 0.25f);
        CanShoot = false;
        shot->transform().setRotation(theta);
    };
    // The kinds are small whole numbers, which a float holds exactly, so comparing with == is
    // reliable. The numbers and templates are one apart: kind 0 uses prefabToSpawn, kind 3
    // prefabToSpawn4.
    float kind = WeaponController::BulletOS;
    if (kind == 1) {
        log("OS is wring");
        launch(prefabToSpawn2);
    } else if (kind == 0) {
        launch(prefabToSpawn);
        log("Fired");
    } else if (kind == 2) {
        launch(prefabToSpawn3);
        log("Fired");
    } else if (kind == 3) {
        launch(prefabToSpawn4);
        log("Fired");
    }
}

// An unaimed shot that takes the stick's horizontal speed and the player's own vertical speed. It
// neither reads nor sets CanShoot or ShootTimer, so the firing delay of FireBullet() does not
// apply.
void PlayerController::Fire() {
    if (Shuriken > 0) {
        staticinfo::Ammo -= 1;
        host::Object* shot = create(prefabToSpawn, transform().position());
        host::Body* body = rb.get();
        if (shot && body)
            if (auto* shotBody = shot->get<host::Body>())
                shotBody->setVelocity({stickHorizontal() * MoveSpeed, body->velocity().y});
    }
}

}  // namespace player
