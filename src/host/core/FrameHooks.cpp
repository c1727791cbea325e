/*
 * Behaviours move through a chain of lists: waiting for created, waiting for start, then the
 * physics, frame and late lists for the hooks they have. runCreated and runStart each empty a
 * waiting list into the shared batch_ and put back those that are not ready, so neither may run
 * inside the other. The lists hold plain pointers, which is why forgetTheDead must come before
 * deletion.
 */
#include "host/core/FrameHooks.h"

#include <algorithm>

#include "host/core/Behaviour.h"

namespace host {

namespace {
template <class T>
void eraseIf(std::vector<T>& v, auto pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

// By index: a hook may add behaviours to the list it is in.
template <class Call>
void runEach(const std::vector<Behaviour*>& list, Call call) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->running()) call(*list[i]);
}
}  // namespace

void FrameHooks::runCreated() {
    // Objects made by created hooks get theirs in the same frame; the bound stops a
    // template that makes itself from running away.
    // The batch and waiting lists are members so that their room is kept between frames.
    std::vector<Behaviour*>& waiting = waiting_;
    waiting.clear();
    for (int round = 0; round < 8 && !awaitingCreated_.empty(); ++round) {
        std::vector<Behaviour*>& batch = batch_;
        batch.clear();
        // Created hooks below may add to awaitingCreated_; swapping first keeps the walked list
        // unchanged and leaves newcomers for the next round.
        batch.swap(awaitingCreated_);
        for (Behaviour* b : batch) {
            if (!b->alive()) continue;
            Object& o = b->object();
            if (!o.activeInHierarchy() || o.removalPending()) {
                // Set aside rather than put straight back, or inactive objects would use up all
                // eight rounds.
                waiting.push_back(b);
                continue;
            }
            b->created_ = true;
            if (b->hasHook(Behaviour::kCreated)) b->created();
            // Asked after created(), which may have changed whether the behaviour runs.
            if (b->running() && b->hasHook(Behaviour::kEnabled)) b->becameEnabled();
            awaitingStart_.push_back(b);
        }
    }
    // Those passed over go ahead of any left by the eighth round, so older behaviours keep their
    // place.
    awaitingCreated_.insert(awaitingCreated_.begin(), waiting.begin(), waiting.end());
    waiting.clear();
    batch_.clear();
}

void FrameHooks::runStart() {
    if (awaitingStart_.empty()) return;
    std::vector<Behaviour*>& batch = batch_;
    batch.clear();
    batch.swap(awaitingStart_);
    std::vector<Behaviour*>& waiting = waiting_;
    waiting.clear();
    for (Behaviour* b : batch) {
        if (!b->alive()) continue;
        if (!b->running()) {
            waiting.push_back(b);
            continue;
        }
        b->started_ = true;
        if (b->hasHook(Behaviour::kStart)) b->start();
        // start() may have ended this behaviour, and a dead one must not join the frame lists.
        if (!b->alive()) continue;
        if (b->hasHook(Behaviour::kFixedUpdate)) physicsStep_.push_back(b);
        if (b->hasHook(Behaviour::kUpdate)) frame_.push_back(b);
        if (b->hasHook(Behaviour::kLateUpdate)) late_.push_back(b);
    }
    awaitingStart_.insert(awaitingStart_.end(), waiting.begin(), waiting.end());
    waiting.clear();
    batch_.clear();
}

void FrameHooks::runPhysicsStep() {
    runEach(physicsStep_, [](Behaviour& b) { b.fixedUpdate(); });
}

void FrameHooks::runFrame() {
    runEach(frame_, [](Behaviour& b) { b.update(); });
}

void FrameHooks::runLate() {
    runEach(late_, [](Behaviour& b) { b.lateUpdate(); });
}

void FrameHooks::forgetTheDead() {
    auto dead = [](Behaviour* b) { return !b->alive(); };
    eraseIf(awaitingCreated_, dead);
    eraseIf(awaitingStart_, dead);
    eraseIf(physicsStep_, dead);
    eraseIf(frame_, dead);
    eraseIf(late_, dead);
}

}  // namespace host
