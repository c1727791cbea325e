/*
 * Ties button handlers to scene loads. The strings given to describe are the names the handlers go
 * by, and a handler's name need not match its scene: Level1 loads "SampleScene" and TestingRoom
 * loads "Testing".
 */
#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// The story level selection's buttons.
class LevelButton : public host::Behaviour {
public:
    static void describe(host::Fields<LevelButton>& f) {
        f.handler("Level1", &LevelButton::Level1);
        f.handler("Level2", &LevelButton::Level2);
        f.handler("TestingRoom", &LevelButton::TestingRoom);
        f.handler("Story1", &LevelButton::Story1);
    }

    void Level1() { loadScene("SampleScene"); }
    void Level2() { loadScene("Level2"); }
    void TestingRoom() { loadScene("Testing"); }
    void Story1() { loadScene("Story1"); }
};

}  // namespace flow
