#pragma once
#include <vector>

#include "host/core/Behaviour.h"

namespace demo {

// Drops an object made from a template every few seconds, a little to one side each time,
// and takes away the oldest once there are too many.
class Dropper : public host::Behaviour {
public:
    host::TemplateRef Prefab;
    float Every = 1.5f;
    float Spread = 3;
    int Keep = 8;
    // Turns the development overlay on (shapes and rays) when the scene starts.
    bool ShowShapes = false;

    static void describe(host::Fields<Dropper>& f) {
        f.field("Prefab", &Dropper::Prefab);
        f.field("Every", &Dropper::Every);
        f.field("Spread", &Dropper::Spread);
        f.field("Keep", &Dropper::Keep);
        f.field("ShowShapes", &Dropper::ShowShapes);
    }

    void start() override;
    void update() override;

private:
    float wait_ = 0;
    int dropped_ = 0;
    std::vector<host::ObjectRef> made_;
};

}  // namespace demo
