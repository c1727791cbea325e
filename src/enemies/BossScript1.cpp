/*
 * Runs the boss encounter on a set of countdowns. wake() releases DelayTimer, and once that falls
 * below zero CanFight lets the attacks through. Selection then names the attack of the frame, and
 * Delay spaces out what the attacks create. Health is tested first in each update, whatever stage
 * the encounter is in.
 */
#include "enemies/BossScript1.h"

namespace enemies {

namespace {
// Where mode 1 puts the boss back, and the lines its attacks start on: world coordinates
// of the boss arena.
constexpr host::Vec3 kBossPost{88.86f, 0, 0};
constexpr float kGroundAttackLead = 83.2f;
constexpr float kGroundLine = 0;
constexpr float kSkyHeight = 7;
}  // namespace

void BossScript1::describe(host::Fields<BossScript1>& f) {
    f.field("Delay", &BossScript1::Delay);
    f.field("Setter", &BossScript1::Setter);
    f.field("PlayerObj", &BossScript1::PlayerObj);
    f.field("PlayerObj1", &BossScript1::PlayerObj1);
    f.field("BossPlacement", &BossScript1::BossPlacement);
    f.field("Selection", &BossScript1::Selection);
    f.field("A1", &BossScript1::A1);
    f.field("A2", &BossScript1::A2);
    f.field("Ground", &BossScript1::Ground);
    f.field("Ground1", &BossScript1::Ground1);
    f.field("Wave", &BossScript1::Wave);
    f.field("CanStart", &BossScript1::CanStart);
    f.field("Boss", &BossScript1::Boss);
    f.field("anim", &BossScript1::anim);
    f.field("DelayTimer", &BossScript1::DelayTimer);
    f.field("CanFight", &BossScript1::CanFight);
    f.field("CanTime", &BossScript1::CanTime);
    f.field("Wall", &BossScript1::Wall);
    f.field("Moon", &BossScript1::Moon);
    f.field("Light", &BossScript1::Light);
    f.handler("startboss", &BossScript1::startboss);
}

void BossScript1::start() {
    // Overrides a Setter given through its field: the attacks reload Delay from it, so they create
    // something about once a second.
    Setter = 1;
    // A fight starts at full health. Left alone, the value of an earlier fight in this run
    // (below 1 once the boss was beaten) would turn the arena before the new boss body has
    // written its own.
    Health = kStartHealth;
}

// Nothing is created here. The attack drawn now waits until update() has set CanFight.
void BossScript1::wake() {
    CanStart = true;
    Selection = random().range(1, 3);
    CanTime = true;
}

void BossScript1::update() {
    defeatCheck();

    if (CanTime) DelayTimer -= deltaTime();
    // CanFight is not cleared again in this code, so the opening delay is served once.
    if (DelayTimer < 0) CanFight = true;
    if (!CanFight) return;

    if (CanStart && Wave > 0) Wave -= deltaTime();
    if (Wave < 1) {
        Selection = random().range(1, 4);
        Wave = 1;
    }

    // Any other Selection creates nothing this frame and leaves Delay where it stands.
    if (Selection == 1) groundAttack();
    if (Selection == 2) skyAttack();
}

// Repeats on each frame while Health is below 1, setting the same states again; each of the three
// objects may be absent.
void BossScript1::defeatCheck() {
    if (!(Health < 1)) return;
    if (host::Object* moon = Moon.get()) moon->setActive(false);
    if (host::Object* light = Light.get()) light->setActive(true);
    if (host::Object* wall = Wall.get()) wall->setActive(false);
}

// Looks the player up afresh each frame. Without one it returns before Delay is touched, so the
// countdown pauses rather than running out.
void BossScript1::groundAttack() {
    host::Object* player = findWithTag("Player");
    PlayerObj.reset(player);
    if (!player) return;
    // The attack starts a fixed distance to the left of the player: a player at x = 90 gives 6.8.
    Ground = {player->transform().position().x - kGroundAttackLead, kGroundLine};
    Delay -= deltaTime();
    if (!(Delay < 0)) return;
    // The boss is put back on its post with its animation off at each ground attack; skyAttack()
    // leaves both alone.
    if (host::Object* placement = BossPlacement.get()) placement->setActive(false);
    if (host::Object* boss = Boss.get()) boss->transform().setPosition(kBossPost);
    if (host::AnimationPlayer* a = anim.get()) a->setEnabled(false);
    Delay = Setter;
    create(A2, {Ground.x, Ground.y, 0});
}

// Shares Delay with groundAttack(), so a change of attack carries on with the time left instead of
// starting a new wait.
void BossScript1::skyAttack() {
    host::Object* player = findWithTag("Player");
    PlayerObj1.reset(player);
    if (!player) return;
    Ground1 = {player->transform().position().x, kSkyHeight};
    Delay -= deltaTime();
    if (!(Delay < 0)) return;
    Delay = Setter;
    // Appears straight above where the player is in this frame, at a fixed height that does not
    // depend on the player's own.
    create(A1, {Ground1.x, kSkyHeight, 0});
}

}  // namespace enemies
