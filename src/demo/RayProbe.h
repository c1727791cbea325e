#pragma once
#include <string>

#include "host/core/Behaviour.h"

namespace demo {

// Casts a ray from its object every frame and says in the log whenever what it meets
// first changes. The development overlay draws the ray.
class RayProbe : public host::Behaviour {
public:
    std::string Label = "ray";
    host::Vec2 Direction{1, 0};
    float Length = 10;
    int IgnoreMask = 0;  // bit n set: layer n is passed through

    static void describe(host::Fields<RayProbe>& f) {
        f.field("Label", &RayProbe::Label);
        f.field("Direction", &RayProbe::Direction);
        f.field("Length", &RayProbe::Length);
        f.field("IgnoreMask", &RayProbe::IgnoreMask);
    }

    void update() override;

    const std::string& seen() const { return seen_; }

private:
    std::string seen_;
};

}  // namespace demo
