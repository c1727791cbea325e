#include "flow/BlockSpawner.h"

#include <cmath>
#include <string>

#include "host/core/TextFormat.h"

namespace flow {

void BlockSpawner::describe(host::Fields<BlockSpawner>& f) {
    f.field("Enemy1", &BlockSpawner::Enemy1);
    f.field("Enemy2", &BlockSpawner::Enemy2);
    f.field("Enemy3", &BlockSpawner::Enemy3);
    f.field("Enemy4", &BlockSpawner::Enemy4);
    f.field("Enemy5", &BlockSpawner::Enemy5);
    f.field("Enemy6", &BlockSpawner::Enemy6);
    f.field("Timer", &BlockSpawner::Timer);
    f.field("ToSpawn", &BlockSpawner::ToSpawn);
    f.field("Level", &BlockSpawner::Level);
    f.field("Dec", &BlockSpawner::Dec);
    f.field("Spawner2", &BlockSpawner::Spawner2);
    f.field("Switch", &BlockSpawner::Switch);
    f.field("Levels", &BlockSpawner::Levels);
    f.field("StartTimer", &BlockSpawner::StartTimer);
    f.field("CanStart", &BlockSpawner::CanStart);
    f.field("LevelM", &BlockSpawner::LevelM);
    f.field("ChestPrefab", &BlockSpawner::ChestPrefab);
}

void BlockSpawner::start() {
    Switch = false;
    Timer = 1;
    Level = 1;
}

void BlockSpawner::update() {
    // The value of the frame before: the line is written before LevelM is brought up to date.
    std::string line = "LevelM: ";
    line += host::numberText(LevelM);
    log(line);
    LevelM = Level / 5;
    LevelT = Level;

    if (StartTimer > 0) {
        StartTimer -= deltaTime();
        if (!CanStart) return;
    } else {
        CanStart = true;
    }

    // Shown before a wave that starts in this frame raises the level, so the number
    // catches up one frame later.
    showLevel();
    Timer -= deltaTime();
    if (!findWithTag("Enemy") && Timer < 0) beginWave();

    if (ToSpawn <= 0) return;
    roll();
    line = "Dec";
    line += host::numberText(Dec);
    log(line);
    release();
    // A release that made nothing still counts, so a wave may bring fewer enemies than
    // it was given, or none.
    Switch = !Switch;
    ToSpawn = ToSpawn - 1;
}

void BlockSpawner::showLevel() {
    host::Text* text = Levels.get();
    if (!text) {
        reportMissing(kLevelText, "BlockSpawner: the Levels text is not set; the level is not shown");
        return;
    }
    std::string shown = "Level ";
    shown += host::numberText(Level - 1);
    text->setText(shown);
}

void BlockSpawner::beginWave() {
    Level = Level + 1;
    if (Level >= 2) dropChest();
    Timer = 5;
    // Single precision, and the default rounding mode takes exact halves to the even
    // neighbour: level 4 gives 2.5 and two releases, level 16 gives 3.5 and four.
    float half = (std::fabs(std::sqrt(static_cast<float>(Level))) + 3.0f) * 0.5f;
    // A level below zero, only ever set from outside, has no root: no releases then.
    ToSpawn = std::isnan(half) ? 0 : static_cast<int>(std::nearbyint(half));
}

void BlockSpawner::dropChest() {
    host::Object* area = findWithTag("Chest_Spawner");
    if (!area) {
        reportMissing(kChestSpawner, "BlockSpawner: no object tagged \"Chest_Spawner\"; waves drop no chest");
        return;
    }
    if (!ChestPrefab) {
        reportMissing(kChestTemplate, "BlockSpawner: ChestPrefab is not set; waves drop no chest");
        return;
    }
    host::Vec3 centre = area->transform().position();
    float x = centre.x + random().range(-8.0f, 8.0f);
    float y = centre.y + random().range(0.0f, 5.0f);
    create(ChestPrefab, {x, y, 0});
}

void BlockSpawner::roll() {
    // Later lines win, so level 1 ends on its own wider roll and level 16 on the widest.
    // Levels 6 to 10 have none: every release there repeats the last roll of level 5.
    if (Level == 1 || Level == 2) Dec = static_cast<float>(random().range(0, 5));
    if (Level == 1) Dec = static_cast<float>(random().range(0, 7));
    if (Level >= 3 && Level <= 5) Dec = static_cast<float>(random().range(3, 7));
    if (Level >= 11) Dec = static_cast<float>(random().range(8, 10));
    if (Level >= 16) Dec = static_cast<float>(random().range(8, 14));
}

void BlockSpawner::release() {
    const bool atOwn = Switch;
    host::Object* second = Spawner2.get();
    if (!atOwn && !second) {
        reportMissing(kSecondPoint, "BlockSpawner: Spawner2 is missing; its releases make nothing");
        return;
    }
    const host::Vec3 at = atOwn ? transform().position() : second->transform().position();

    struct Kind {
        host::TemplateRef BlockSpawner::*enemy;
        float above, below;  // open interval of Dec
        const char* name;
    };
    static const Kind kinds[] = {
        {&BlockSpawner::Enemy1, 0, 3, "Enemy1"},  {&BlockSpawner::Enemy2, 2, 5, "Enemy2"},
        {&BlockSpawner::Enemy3, 4, 7, "Enemy3"},  {&BlockSpawner::Enemy4, 6, 9, "Enemy4"},
        {&BlockSpawner::Enemy5, 8, 11, "Enemy5"}, {&BlockSpawner::Enemy6, 10, 13, "Enemy6"},
    };
    for (std::uint32_t i = 0; i < 6; ++i) {
        const Kind& k = kinds[i];
        if (!(k.above < Dec && Dec < k.below)) continue;
        // The last kind comes only from the spawner's own position.
        if (k.enemy == &BlockSpawner::Enemy6 && !atOwn) continue;
        const host::TemplateRef& enemy = this->*k.enemy;
        if (!enemy) {
            std::string text = "BlockSpawner: ";
            text += k.name;
            text += " is not set; its releases make nothing";
            reportMissing(kFirstEnemyTemplate << i, text);
            continue;
        }
        create(enemy, at);
    }
}

void BlockSpawner::reportMissing(std::uint32_t what, std::string_view text) {
    if (reported_ & what) return;
    reported_ |= what;
    app().log().warning(text);
}

}  // namespace flow
