#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/App.h"

namespace testing_support {

// What a frame leaves behind, as lines of text, for comparing two runs of a scene frame
// by frame: every object in creation order (id, path, active flags, world position,
// rotation and scale, floats to the bit), the log lines written since the last take, and
// the profile store's values when the app has a store. Take one after every frame.
class FrameFingerprint {
public:
    explicit FrameFingerprint(host::App& app);
    std::vector<std::string> take();

private:
    host::App& app_;
    std::uint64_t logSeen_;
};

// A run as the fingerprints of its frames, in order.
using RunFingerprint = std::vector<std::vector<std::string>>;

// Where two runs first differ: empty when they agree, else the first frame that differs with the
// first line that differs on each side (or which side ran out).
std::string firstDifference(const RunFingerprint& a, const RunFingerprint& b);

}  // namespace testing_support
