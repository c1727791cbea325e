/*
 * Runs the game's frame loop and carries the app from start to shutdown. runFrame advances the
 * clocks, then drives hooks, queued input, physics steps, timers and drawing in a fixed order, and
 * endOfFrame applies removals and a pending scene load once those are done. Destruction passes
 * forgetTheDead along, so the hook lists and the scheduler drop their entries in time. The flags
 * inFrame_, inInputPhase_ and suspended_ decide whether a scene load waits, an input is journalled
 * and time passes.
 */
#include "host/core/App.h"

#include <algorithm>
#include <cmath>

#include "host/core/Behaviour.h"
#include "host/core/InputJournal.h"

namespace host {

// options_ is declared before the members built from it, so they can read it after the argument
// has been moved from.
App::App(AppOptions options)
    : options_(std::move(options)), log_(options_.logLines), random_(options_.seed),
      presentationRandom_(options_.seed ^ 0x9e3779b97f4a7c15ull),
      assets_(options_.assetRoots) {
    // A step of 0.0005 or less, or NaN, falls back to 0.02; runPhysicsSteps divides by the step,
    // so it must not be zero.
    time_.fixedStep_ = options_.physicsStep > 0.0005f ? options_.physicsStep : 0.02f;
    if (options_.registerClasses) options_.registerClasses(classes_);
    classes_.resetStatics();
}

App::~App() {
    // Objects go before the services their components are registered with.
    std::vector<Object*> all;
    for (auto& o : objects_.all()) all.push_back(o.get());
    destroyNow(all);
    // What the scheduler still holds goes before the services. These are then popped last added
    // first, so earlier services still exist while a later one is destroyed.
    scheduler_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
}

void App::onComponentAdded(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) hooks_.add(*b);
}

void App::destroyNow(std::vector<Object*> doomed) {
    objects_.destroyNow(std::move(doomed), [this] { forgetTheDead(); });
}

// Drops every list entry of a behaviour (and its timers and routines) that is gone; runs
// before the behaviours themselves are deleted.
void App::forgetTheDead() {
    hooks_.forgetTheDead();
    scheduler_.forgetTheDead();
}

// ---------------------------------------------------------------- the frame

void App::runFrame(float unscaledDelta) {
    if (shutDown_) return;
    // The negated comparison catches NaN as well as negative values. Such a frame still runs in
    // full, with no time passing.
    if (!(unscaledDelta >= 0) || !std::isfinite(unscaledDelta) || suspended_) unscaledDelta = 0;
    inFrame_ = true;
    ++time_.frame_;
    log_.setFrame(time_.frame_);
    time_.unscaledDelta_ = unscaledDelta;
    // Only delta_ and now_ feel the time scale: 0.02 s at scale 0.5 moves now_ by 0.01 and
    // realNow_ by 0.02.
    time_.delta_ = unscaledDelta * time_.scale_;
    time_.now_ += time_.delta_;
    time_.realNow_ += unscaledDelta;

    for (auto& s : serviceOrder_) s->frameBegin();
    hooks_.runCreated();
    hooks_.runStart();

    if (!inputQueue_.empty()) {
        // Swapped with a kept list, so neither loses its room; actions may queue more
        // for the next frame.
        std::vector<std::function<void()>>& queue = runningInput_;
        queue.clear();
        queue.swap(inputQueue_);
        // noteInput drops whatever arrives inside a frame unless this flag is up.
        inInputPhase_ = true;
        for (auto& action : queue) action();
        inInputPhase_ = false;
        queue.clear();
    }

    runPhysicsSteps();
    hooks_.runFrame();
    scheduler_.run();
    hooks_.runLate();
    for (auto& s : serviceOrder_) s->draw();
    endOfFrame();
    for (auto& s : serviceOrder_) s->frameEnd();
    debugLines_.clear();
    input_.endFrame();
    inFrame_ = false;
}

// Turns frame time into whole steps and carries the rest over. With a step of 0.02 and an empty
// clock, a 0.05 s frame runs 2 steps, keeps 0.01 and sets stepFraction_ to 0.5. With a bound of 5,
// a 0.25 s frame runs 5 steps, and of the 0.15 s left fmod keeps about 0.01.
void App::runPhysicsSteps() {
    const double step = time_.fixedStep_;
    physicsClock_ += time_.delta_;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the clock a hair short of it; the
    // clock can then end just below zero, which is why it is clamped further down.
    while (physicsClock_ + 1e-9 >= step && steps < options_.maxPhysicsStepsPerFrame) {
        time_.inPhysicsStep_ = true;
        hooks_.runPhysicsStep();
        for (auto& s : serviceOrder_) s->physicsStep(time_.fixedStep_);
        time_.inPhysicsStep_ = false;
        physicsClock_ -= step;
        ++steps;
    }
    // Past the step bound the backlog is dropped: a stall slows the game, it does not
    // make the next frames run ever more steps.
    if (physicsClock_ >= step) physicsClock_ = std::fmod(physicsClock_, step);
    if (physicsClock_ < 0) physicsClock_ = 0;
    time_.stepFraction_ = static_cast<float>(physicsClock_ / step);
}

void App::endOfFrame() {
    // Services get their say while the doomed objects still exist.
    for (auto& s : serviceOrder_) s->beforeRemovals();
    objects_.destroyPending([this] { forgetTheDead(); });
    if (!pendingScene_.empty()) {
        // The request is taken out before loading, so a loadScene call made during the load is
        // kept for the next frame's end.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        // With inFrame_ still set, loadSceneNow would only queue the name again.
        inFrame_ = false;
        loadSceneNow(name);
        inFrame_ = true;
    }
}

// ---------------------------------------------------------------- the app's life

void App::shutdown() {
    if (shutDown_) return;
    // Set before the hooks run, so a hook that calls shutdown again returns at once.
    shutDown_ = true;
    for (const auto& o : objects_.all())
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get());
                b && b->wasCreated() && b->alive() && b->hasHook(Behaviour::kAppQuit))
                b->appQuit();
    for (auto& s : serviceOrder_) s->appQuit();
}

void App::suspend() {
    // Comes before the early return, so input is released even when the app is already suspended.
    input_.releaseAll();
    if (suspended_) return;
    suspended_ = true;
    // Behaviours first: what they save in their hook is what the store commits next.
    for (const auto& o : objects_.all())
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get());
                b && b->wasCreated() && b->alive() && b->hasHook(Behaviour::kAppSuspended))
                b->appSuspended();
    for (auto& s : serviceOrder_) s->appSuspended();
}

void App::resume() {
    if (!suspended_) return;
    suspended_ = false;
    for (auto& s : serviceOrder_) s->appResumed();
}

void App::tap(Object& o) {
    if (!o.alive() || o.removalPending()) return;
    noteInput("tap " + o.path());
    // The tap is noted before the mute begins: the journal gets this one line and none of the
    // presses its handlers make.
    InputMute mute(*this);
    for (const auto& c : o.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get());
            b && b->wasCreated() && b->running() && b->hasHook(Behaviour::kTapped))
            b->tapped();
}

void App::setInputJournal(InputJournal* journal) {
    journal_ = journal;
    if (journal)
        input_.setKeyListener([this](std::string line) { noteInput(std::move(line)); });
    else
        input_.setKeyListener(nullptr);
}

void App::noteInput(std::string line) {
    if (!journal_ || inputMutes_ > 0) return;
    // Between frames input belongs to the frame about to run; inside one only the input
    // phase takes input.
    if (inFrame_ && !inInputPhase_) return;
    // runFrame raises frame_ first thing, so input arriving after frame 10 has ended is noted for
    // frame 11.
    journal_->noted(inFrame_ ? time_.frame_ : time_.frame_ + 1, std::move(line));
}

void App::restartSimulation(std::uint64_t seed) {
    random_.reseed(seed);
    random_.clearQueued();
    // The same mix as in the constructor, so a restart with seed 5 seeds both sources as a new app
    // with seed 5 would.
    presentationRandom_.reseed(seed ^ 0x9e3779b97f4a7c15ull);
    physicsClock_ = 0;
    time_.stepFraction_ = 0;
    time_.scale_ = 1;
    // Must come before now_ is zeroed, as the scheduler and moved_ both need the old value. With
    // now_ at 90, a timer due at 92 becomes due at 2.
    scheduler_.shiftClock(-time_.now_);
    time_.moved_ -= time_.now_;
    time_.now_ = 0;
    input_.clear();
    for (auto& s : serviceOrder_) s->simulationRestarted();
}

// Every fitting behaviour on the camera runs, not just the first; the result tells whether at
// least one did.
bool App::runAfterRenderHooks(Object& camera, RenderTarget& source, RenderTarget& destination) {
    bool took = false;
    for (const auto& c : camera.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get());
            b && b->wasStarted() && b->running() && b->hasHook(Behaviour::kAfterRender)) {
            b->afterRender(source, destination);
            took = true;
        }
    return took;
}

// ---------------------------------------------------------------- routines and timers

void App::startRoutine(Behaviour& owner, Routine routine, std::string name) {
    scheduler_.start(owner, std::move(routine), std::move(name));
}

bool App::startRoutine(Behaviour& owner, std::string_view name) {
    const ClassInfo* info = owner.classInfo();
    const RoutineDesc* d = info ? info->table.routine(name) : nullptr;
    if (!d) {
        log_.error("no routine '" + std::string(name) + "' on " + owner.object().path());
        return false;
    }
    scheduler_.start(owner, d->make(owner), std::string(name));
    return true;
}

bool App::repeat(Behaviour& owner, std::string_view name, float delay, float period) {
    const ClassInfo* info = owner.classInfo();
    const HandlerDesc* h = info ? info->table.handler(name) : nullptr;
    if (!h) {
        log_.error("no operation '" + std::string(name) + "' on " + owner.object().path() + " to repeat");
        return false;
    }
    // The timer keeps a bare pointer. That holds because forgetTheDead drops a dead owner's timers
    // before the behaviour is deleted.
    Behaviour* b = &owner;
    auto call = h->call;
    scheduler_.repeat(owner, [b, call] { call(*b); }, delay, period, std::string(name));
    return true;
}

}  // namespace host
