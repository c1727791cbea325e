/*
 * Sets off the boss encounter from a trigger area and then removes its own object. The player is
 * recognised by object name, not by tag, so renaming that object would keep the arena from
 * starting.
 */
#include "enemies/BossDoor1.h"

#include "enemies/BossScript1.h"

namespace enemies {

void BossDoor1::describe(host::Fields<BossDoor1>& f) {
    f.field("BossScript1", &BossDoor1::BossScript1);
    f.field("Door", &BossDoor1::Door);
    f.field("anim", &BossDoor1::anim);
    f.field("dnim", &BossDoor1::dnim);
}

void BossDoor1::triggerEnter(host::Object& other) {
    if (other.name() != "Player_Obj") return;
    if (host::AnimationPlayer* d = dnim.get()) d->setEnabled(true);
    // The member BossScript1 hides the class of the same name here, hence the qualified type.
    if (enemies::BossScript1* boss = BossScript1.get()) boss->wake();
    if (host::Object* door = Door.get()) door->setActive(true);
    if (host::AnimationPlayer* a = anim.get()) a->play("Boss1");
    remove(object());
}

}  // namespace enemies
