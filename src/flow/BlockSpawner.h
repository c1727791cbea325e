#pragma once
#include <cstdint>
#include <string_view>

#include "host/core/Behaviour.h"
#include "host/ui/Text.h"

namespace flow {

// The endless arena's waves. After a start delay, each time the arena is clear of enemies
// and the wave gap has run out the level goes up by one, a chest drops near the arena's
// chest spawn point and a few enemies follow, one a frame, alternating between two spawn
// points. The level is shown on screen and published in LevelT as the run's score.
class BlockSpawner : public host::Behaviour {
public:
    host::TemplateRef Enemy1, Enemy2, Enemy3, Enemy4, Enemy5, Enemy6;
    float Timer = 0;
    int ToSpawn = 0;
    int Level = 0;
    static inline int LevelT = 0;
    float Dec = 0;
    host::ObjectRef Spawner2;
    bool Switch = false;
    host::Ref<host::Text> Levels;
    float StartTimer = 3;
    bool CanStart = false;
    int LevelM = 0;
    host::TemplateRef ChestPrefab;

    static void resetStatics() { LevelT = 0; }
    static void describe(host::Fields<BlockSpawner>& f);

    void start() override;
    void update() override;

private:
    // The scene pieces a frame may find missing; each is reported once per spawner.
    enum Missing : std::uint32_t {
        kChestSpawner = 1u << 0,
        kChestTemplate = 1u << 1,
        kSecondPoint = 1u << 2,
        kLevelText = 1u << 3,
        kFirstEnemyTemplate = 1u << 4,  // Enemy1; Enemy2 ... Enemy6 take the next bits
    };

    void showLevel();
    void beginWave();
    void dropChest();
    void roll();
    void release();
    void reportMissing(std::uint32_t what, std::string_view text);

    std::uint32_t reported_ = 0;
};

}  // namespace flow
