#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/InputJournal.h"
#include "host/core/Service.h"
#include "host/platform/FrameTime.h"
#include "host/platform/RunHooks.h"
#include "host/platform/RunRecord.h"

namespace host {

class App;

// The frame time of a headless run without one given.
inline constexpr float kRunFrameTime = 1.0f / 60.0f;

// Records every run of the game's run scenes (the endless arenas) as a run record, from the
// frame after the scene comes in until the run ends (its end screen), it restarts, the
// player leaves the scene or the program quits. As the scene comes in the simulation is
// put into a defined state (App::restartSimulation with a fresh run seed, the game's own
// resetRun) and the holder's values are written down, so the record replays on its own.
// The records go into `runsDir` (the last kKeptRuns of them, and the last new best as
// best.record) and, when given, into `recordFile` too.
//
// For a replay it is given the record instead: when the record's scene comes in it puts
// the simulation into the record's start state and records nothing.
class RunRecorder : public Service, public InputJournal {
public:
    struct Options {
        std::string runsDir;     // empty: keep no records there
        std::string recordFile;  // empty: none
        float dt = kRunFrameTime; // the frame time of a run no frame time is told for
        const RunRecord* replay = nullptr;
    };

    RunRecorder(App& app, RunHooks hooks, Options options);

    // A run is being recorded (or replayed) now.
    bool running() const { return running_; }
    // A replay's start state was set.
    bool replayStarted() const { return replayStarted_; }
    // Why setting the replay's start state failed; empty when it did not.
    const std::string& replayError() const { return replayError_; }
    // The frame time frame `frame` runs on, told before it runs. `fromClock`: `seconds` is
    // what the clock measured, and a run being recorded runs on a RecordedFrameTime of
    // it instead; otherwise `seconds` is the frame time as given (--dt, a script's). The
    // run's first frame time is the record's dt; each change after it goes into the record
    // as a dt line of its frame.
    float frameTime(std::uint64_t frame, float seconds, bool fromClock);
    // The records written so far.
    const std::vector<std::string>& written() const { return written_; }

    // How a run came out: its level, the high score, the fingerprint of the simulation.
    struct Outcome {
        long long level = 0;
        long long highscore = 0;
        std::string fingerprint;
    };
    // The outcome of the last run that ended; a run still going is ended now (a replay
    // at its last frame).
    Outcome finish();

    void noted(std::uint64_t frame, std::string line) override;
    void sceneUnloading() override;
    void sceneLoaded() override;
    void frameEnd() override;
    void appQuit() override;
    void appSuspended() override;

    static constexpr int kKeptRuns = 5;

private:
    void begin();
    void end(const char* why);
    Outcome outcomeNow();
    void noteSticks();
    void keep(const std::string& text, bool newBest);

    App& app_;
    RunHooks hooks_;
    Options options_;
    bool running_ = false;
    bool replayStarted_ = false;
    std::string replayError_;
    std::uint64_t startFrame_ = 0;
    RecordedFrameTime clock_;
    bool timed_ = false;       // the run's first frame time is known
    float lastFrameTime_ = 0;
    double playSeconds_ = 0;   // the frame times of the run's frames, added up
    RunRecord record_;
    long long bestAtStart_ = 0;
    std::vector<std::pair<std::uint64_t, std::string>> events_;
    std::map<std::string, float> sticks_;
    std::vector<std::string> written_;
    Outcome last_;
};

}  // namespace host
