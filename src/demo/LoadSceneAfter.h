#pragma once
#include <string>

#include "host/core/Behaviour.h"

namespace demo {

// Moves on to another scene once a little time has passed (the start-up scene of the
// demo build leads to the demo this way).
class LoadSceneAfter : public host::Behaviour {
public:
    std::string Scene;
    float Seconds = 0;

    static void describe(host::Fields<LoadSceneAfter>& f) {
        f.field("Scene", &LoadSceneAfter::Scene);
        f.field("Seconds", &LoadSceneAfter::Seconds);
    }

    void update() override {
        Seconds -= deltaTime();
        if (Seconds <= 0 && !Scene.empty()) loadScene(std::exchange(Scene, {}));
    }
};

}  // namespace demo
