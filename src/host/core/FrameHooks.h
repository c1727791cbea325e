#pragma once
#include <vector>

namespace host {

class Behaviour;

// The behaviours that take part in the frame, by hook: those waiting for their created
// and first-frame hooks, and those with physics-step, frame and late-frame hooks. A
// behaviour joins a list only if its class has that hook.
class FrameHooks {
public:
    // A behaviour joined the game: it gets its created hook in the next created step.
    void add(Behaviour& b) { awaitingCreated_.push_back(&b); }

    // Created (and enabled) hooks of behaviours made since the last frame, whose objects
    // are active.
    void runCreated();
    // First-frame hooks; afterwards the behaviour takes part in the frame.
    void runStart();
    void runPhysicsStep();
    void runFrame();
    void runLate();

    // Drops the behaviours that are gone; runs before they are deleted.
    void forgetTheDead();

private:
    std::vector<Behaviour*> awaitingCreated_;
    std::vector<Behaviour*> awaitingStart_;
    std::vector<Behaviour*> physicsStep_;
    std::vector<Behaviour*> frame_;
    std::vector<Behaviour*> late_;
    // Working lists of the created and start rounds, kept for their room.
    std::vector<Behaviour*> batch_;
    std::vector<Behaviour*> waiting_;
};

}  // namespace host
