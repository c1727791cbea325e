#pragma once
#include <string>

#include "host/core/Behaviour.h"

namespace demo {

// A lamp on a trigger area: it lights while anything is inside (the development overlay
// draws a lit trigger in yellow) and says so in the log when it goes on and off.
class SensorLamp : public host::Behaviour {
public:
    std::string Label = "lamp";

    static void describe(host::Fields<SensorLamp>& f) { f.field("Label", &SensorLamp::Label); }

    void triggerEnter(host::Object& other) override;
    void triggerExit(host::Object& other) override;

    bool lit() const { return inside_ > 0; }

private:
    int inside_ = 0;
};

}  // namespace demo
