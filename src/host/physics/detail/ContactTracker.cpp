#include "host/physics/detail/ContactTracker.h"

#include <algorithm>
#include <array>

#include "host/core/Behaviour.h"

namespace host::detail {

namespace {

// Hooks caused by hooks are delivered in further rounds; the bound keeps a pair of
// objects that remove and re-create each other from stalling the frame.
constexpr int kMaxRounds = 16;

// The behaviours of `o` that take this hook now. Taken before any of them runs, so that
// a hook removing either object does not stop the rest of this contact's hooks. An object
// rarely has more than a few, so they are kept in place: trigger stays run every step
// for every overlapping pair, and must not go to the heap each time.
class Receivers {
public:
    Receivers(Object& o, Behaviour::Hook hook) {
        for (const auto& c : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->running() && b->hasHook(hook)) {
                if (count_ < kInPlace)
                    inPlace_[count_] = b;
                else
                    more_.push_back(b);
                ++count_;
            }
    }
    template <class Fn>
    void each(Fn&& fn) const {
        for (std::size_t i = 0; i < count_ && i < kInPlace; ++i) fn(inPlace_[i]);
        for (Behaviour* b : more_) fn(b);
    }

private:
    static constexpr std::size_t kInPlace = 8;
    std::array<Behaviour*, kInPlace> inPlace_{};
    std::vector<Behaviour*> more_;
    std::size_t count_ = 0;
};

bool present(const Object& o) { return !o.removalPending() && o.activeInHierarchy(); }

// A trigger hook to both sides, each told of the other.
void tellBoth(Object& low, Object& high, Behaviour::Hook hook, void (Behaviour::*fn)(Object&)) {
    Receivers lowHooks(low, hook);
    Receivers highHooks(high, hook);
    lowHooks.each([&](Behaviour* b) {
        if (b->alive()) (b->*fn)(high);
    });
    highHooks.each([&](Behaviour* b) {
        if (b->alive()) (b->*fn)(low);
    });
}

}  // namespace

bool ContactTracker::processQueue() {
    if (queue_.empty()) return false;
    std::vector<ContactEvent> batch = std::move(queue_);
    queue_.clear();

    // First the net effect of the batch on each pair: a shape rebuilt in place of another
    // ends and begins again within one step, and that is no change for the game.
    std::vector<Change> changes;
    for (ContactEvent& e : batch) {
        Object* a = e.a.get();
        Object* b = e.b.get();
        if (!a || !b) continue;
        bool aLow = a->id() < b->id();
        PairKey key{aLow ? a->id() : b->id(), aLow ? b->id() : a->id(), e.trigger};
        auto it = pairs_.find(key);
        if (it == pairs_.end()) {
            if (!e.begin) continue;
            Pair fresh;
            fresh.low = aLow ? e.a : e.b;
            fresh.high = aLow ? e.b : e.a;
            it = pairs_.emplace(key, std::move(fresh)).first;
        }
        Pair& p = it->second;
        if (p.batchSlot < 0) {
            p.batchSlot = static_cast<int>(changes.size());
            changes.push_back({key, p.touching, false, {}, {}});
        }
        Change& c = changes[static_cast<std::size_t>(p.batchSlot)];
        if (e.begin) {
            ++p.touching;
            if (!c.began) {
                c.began = true;
                c.point = e.point;
                // The world's normal points from a to b; the low object is pushed away
                // from the high one.
                c.normalForLow = aLow ? -e.normal : e.normal;
            }
        } else if (p.touching > 0) {
            --p.touching;
        }
    }

    for (const Change& c : changes) {
        auto it = pairs_.find(c.key);
        if (it == pairs_.end()) continue;
        Pair& p = it->second;
        p.batchSlot = -1;
        bool enter = c.touchingBefore == 0 && c.began;
        if (enter) p.entered = deliverEnter(p, c, c.key.trigger);
        if (p.touching == 0) {
            if (p.entered && c.key.trigger) deliverExit(p);
            pairs_.erase(c.key);
        }
    }
    return true;
}

bool ContactTracker::deliverEnter(Pair& p, const Change& c, bool trigger) {
    Object* low = p.low.get();
    Object* high = p.high.get();
    // A contact with an object removed (or switched off) earlier in this frame is never
    // reported; once delivery of the pair starts, both sides get their hooks.
    if (!low || !high || !present(*low) || !present(*high)) return false;
    if (trigger) {
        tellBoth(*low, *high, Behaviour::kTriggerEnter, &Behaviour::triggerEnter);
    } else {
        Receivers lowHooks(*low, Behaviour::kContactBegin);
        Receivers highHooks(*high, Behaviour::kContactBegin);
        Contact forLow{*high, c.point, c.normalForLow};
        Contact forHigh{*low, c.point, -c.normalForLow};
        lowHooks.each([&](Behaviour* b) {
            if (b->alive()) b->contactBegin(forLow);
        });
        highHooks.each([&](Behaviour* b) {
            if (b->alive()) b->contactBegin(forHigh);
        });
    }
    return true;
}

void ContactTracker::deliverExit(Pair& p) {
    Object* low = p.low.get();
    Object* high = p.high.get();
    if (!low || !high) return;
    // Only running behaviours hear it: an object that was removed or switched off tells
    // the ones it overlapped, and hears nothing itself.
    tellBoth(*low, *high, Behaviour::kTriggerExit, &Behaviour::triggerExit);
}

void ContactTracker::deliverStays() {
    // Pairs are only added and dropped while the queue is processed, never by hooks, so
    // the map stays as it is while the stays run.
    for (auto& [key, p] : pairs_) {
        if (!key.trigger || !p.entered || p.touching == 0) continue;
        Object* low = p.low.get();
        Object* high = p.high.get();
        if (!low || !high || !present(*low) || !present(*high)) continue;
        tellBoth(*low, *high, Behaviour::kTriggerStay, &Behaviour::triggerStay);
    }
}

void ContactTracker::deliverAfterStep() {
    int rounds = 0;
    while (rounds < kMaxRounds && processQueue()) ++rounds;
    deliverStays();
    while (rounds < kMaxRounds && processQueue()) ++rounds;
}

void ContactTracker::deliverPending() {
    for (int rounds = 0; rounds < kMaxRounds && processQueue(); ++rounds) {
    }
}

void ContactTracker::forgetDeparted() {
    std::erase_if(queue_, [](const ContactEvent& e) { return !e.a || !e.b; });
    std::erase_if(pairs_, [](const auto& entry) { return !entry.second.low || !entry.second.high; });
}

}  // namespace host::detail
