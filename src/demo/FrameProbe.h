#pragma once
#include <string>

#include "host/core/Behaviour.h"

namespace demo {

// Writes a log line from every hook it gets, so a run's log shows the order of the frame.
class FrameProbe : public host::Behaviour {
public:
    std::string Label = "probe";
    // Physics steps run several times a frame; their lines can be left out.
    bool LogPhysics = true;
    // Frames after which the probe stops writing (0: never stops).
    int Frames = 0;

    static inline int Created = 0;  // probes created since the app started
    static void resetStatics() { Created = 0; }

    static void describe(host::Fields<FrameProbe>& f) {
        f.field("Label", &FrameProbe::Label);
        f.field("LogPhysics", &FrameProbe::LogPhysics);
        f.field("Frames", &FrameProbe::Frames);
        f.handler("Ping", &FrameProbe::Ping);
    }

    void created() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void appQuit() override;
    void Ping();

private:
    bool quiet() const;
    void line(const char* hook) const;
    int framesSeen_ = 0;
};

}  // namespace demo
