#pragma once

namespace host {

class App;

// A part of the host that takes part in the frame (physics, drawing, audio, store, ...).
// The app calls these at fixed points of the frame; components talk to their service
// directly.
class Service {
public:
    virtual ~Service() = default;
    // Before the created hooks of the frame.
    virtual void frameBegin() {}
    // After the physics-step hooks: advance the world one step and deliver its contacts.
    virtual void physicsStep(float step) { (void)step; }
    // After the late-frame hooks: draw and run the after-render hooks.
    virtual void draw() {}
    // At the end of the frame, just before removals take effect: objects removed during
    // the frame can still be found, so their neighbours can be told that they are gone.
    virtual void beforeRemovals() {}
    // After removals and a scene load took effect.
    virtual void frameEnd() {}
    // Objects of the old scene are about to go / the new scene's objects exist.
    virtual void sceneUnloading() {}
    virtual void sceneLoaded() {}
    // The app quits or goes to the background (save what must be saved now).
    virtual void appQuit() {}
    // The app lost the focus or went to the background, and came back.
    virtual void appSuspended() {}
    virtual void appResumed() {}
    // A recorded run begins: drop whatever of the scenes before would reach its
    // simulation (App::restartSimulation).
    virtual void simulationRestarted() {}
};

}  // namespace host
