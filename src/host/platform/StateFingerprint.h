#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/platform/RunHooks.h"

namespace host {

class App;

// A fingerprint of the simulation as it stands: every object of the scene in creation
// order (its path, its active flags and its exact pose), each body's exact velocity and
// spin, and the holder's values. Objects kept across scene loads are left out (they come
// from the way the player came in, not from the run), and so are objects made only of
// presentation-only components (ClassInfo::presentationOnly: pictures, the aim marker);
// so are the log, sound and pictures.
// Two runs that agree on it agree to the last bit of every float in it.
class StateFingerprint {
public:
    void add(std::string_view text);
    void add(float v);
    void add(std::uint64_t v);
    std::uint64_t value() const { return hash_; }
    // 16 lower-case hex digits.
    std::string hex() const;

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::string simulationFingerprint(App& app, const RunValues& holder);

}  // namespace host
