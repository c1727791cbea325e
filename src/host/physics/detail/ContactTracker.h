#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Vec.h"

namespace host {

class Behaviour;

namespace detail {

// A contact between two shapes began or ended, as the world reported it. Recorded while
// the world is locked; nothing is delivered then.
struct ContactEvent {
    bool begin = false;
    bool trigger = false;  // either shape is a trigger
    ObjectRef a, b;        // the objects carrying the two shapes
    Vec2 point{};          // solid begins: where they touch
    Vec2 normal{};         // solid begins: from a towards b
};

// Turns the world's shape-level begin and end events into the game's hooks, object pair
// by object pair: several shapes of one object touching another (a capsule's three
// parts, a box lying on two floor tiles) make one contact. Hooks run after the world
// step, so they may create and remove objects and push bodies.
class ContactTracker {
public:
    void record(ContactEvent e) { queue_.push_back(std::move(e)); }

    // After a world step: enters, contact begins and exits the step produced, then a
    // stay for every trigger overlap, then the exits that those hooks caused.
    void deliverAfterStep();
    // Between steps (the end of the frame): only the exits of objects removed or
    // deactivated since the last step, while those objects can still be found.
    void deliverPending();
    // Drops what refers to objects that are gone (after a scene change).
    void forgetDeparted();

    bool pending() const { return !queue_.empty(); }
    std::size_t overlapCount() const { return pairs_.size(); }

private:
    struct PairKey {
        std::uint64_t low = 0, high = 0;
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        ObjectRef low, high;  // by creation order
        int touching = 0;     // shape contacts between the two objects
        bool entered = false; // the game was told they met
        int batchSlot = -1;
    };
    struct Change {
        PairKey key;
        int touchingBefore = 0;
        bool began = false;
        Vec2 point{};
        Vec2 normalForLow{};
    };

    // Applies one batch of queued events; false when there was none.
    bool processQueue();
    bool deliverEnter(Pair& p, const Change& c, bool trigger);
    void deliverExit(Pair& p);
    void deliverStays();

    std::map<PairKey, Pair> pairs_;
    std::vector<ContactEvent> queue_;
};

}  // namespace detail
}  // namespace host
