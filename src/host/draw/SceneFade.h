#pragma once
#include <limits>

#include "host/core/Service.h"
#include "host/draw/Overlay.h"
#include "host/core/Vec.h"

namespace host {

class App;
class Draw;

// A window's scenes come in out of a short fade from the backdrop colour instead of cutting
// hard from one picture to the next (the title at start-up too). It only shows: it is
// drawn over everything else, on the real-time clock, and nothing of the game reads it.
// Headless runs (tests, captures, replays) have none, so their pictures are the scene's.
class SceneFade : public Service, public Overlay {
public:
    // `seconds` <= 0: no fade.
    SceneFade(App& app, float seconds, Color color);
    ~SceneFade() override;
    SceneFade(const SceneFade&) = delete;
    SceneFade& operator=(const SceneFade&) = delete;

    void sceneLoaded() override;
    int drawingOrder() const override { return std::numeric_limits<int>::max(); }
    void paint(Painter& painter) override;

    // How much of the fade's colour covers the screen now: 1 as a scene comes in, 0 once
    // it has faded in.
    float cover() const;

private:
    App& app_;
    Draw* draw_ = nullptr;
    float seconds_;
    Color color_;
    double startedAt_ = -1;
};

}  // namespace host
