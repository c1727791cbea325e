/*
 * Records the runs of the game's run scenes as replayable text, or sets up and judges the replay
 * of one. Loading a run scene calls begin(), which puts the simulation into a known state; during
 * the run, input lines, frame time changes and stick changes gather in events_ under the app's
 * frame numbers. The run's end, a scene change, a quit or finish() calls end(), which takes the
 * outcome and, when recording, sorts and renumbers the events and passes the text to keep().
 * running_ gates all of this, and in a replay only the start state and the outcome are handled.
 */
#include "host/platform/RunRecorder.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/core/App.h"
#include "host/platform/StateFingerprint.h"
#include "host/ui/Stick.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The shortest text that reads back as the same float.
std::string exactFloat(float v) {
    // to_chars adds no terminator, so the string is built from the end it returns.
    char text[32];
    auto [end, err] = std::to_chars(text, text + sizeof text, v);
    return err == std::errc() ? std::string(text, end) : std::string("0");
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The number in "run-000012.record", or -1 for any other name.
long long runNumber(const std::string& name) {
    if (!name.starts_with("run-") || !name.ends_with(".record")) return -1;
    // Takes off 4 characters in front and 7 behind: "run-000012.record" leaves "000012", read as
    // 12. The limit of 12 digits keeps stoll within range.
    std::string digits = name.substr(4, name.size() - 4 - 7);
    if (digits.empty() || digits.size() > 12) return -1;
    for (char c : digits)
        if (c < '0' || c > '9') return -1;
    return std::stoll(digits);
}

// A line a script reads back as it was: one line, no comment mark.
bool scriptSafe(const std::string& line) {
    return !line.empty() && line.find_first_of("#\n\r") == std::string::npos;
}

}  // namespace

RunRecorder::RunRecorder(App& app, RunHooks hooks, Options options)
    : app_(app), hooks_(std::move(hooks)), options_(std::move(options)) {
    // A replay never registers as the journal, since its input already comes from a record.
    if (!options_.replay) app_.setInputJournal(this);
}

void RunRecorder::noted(std::uint64_t frame, std::string line) {
    // The frame the scene came in on is not part of the run, so what happened in it is left out.
    if (!running_ || options_.replay || frame <= startFrame_) return;
    if (!scriptSafe(line)) return;
    events_.emplace_back(frame, std::move(line));
}

// Before the old scene's objects go, so that the run's end state is the arena's own.
void RunRecorder::sceneUnloading() {
    if (running_) end("left the scene or restarted it");
}

void RunRecorder::sceneLoaded() {
    if (options_.replay) {
        // The flag lets the start state be set once; loading the same scene again does not begin a
        // second replay.
        if (!replayStarted_ && app_.sceneName() == options_.replay->scene) begin();
        return;
    }
    if (hooks_.isRunScene && hooks_.isRunScene(app_)) begin();
}

// The order counts: the seed is drawn before the simulation restarts, the game's carried-over
// values are reset next, and the holder's values are read or set after that, so they are the ones
// the run really starts from.
void RunRecorder::begin() {
    record_ = RunRecord{};
    events_.clear();
    sticks_.clear();
    record_.version = buildVersion();
    record_.data = buildDataFingerprint();
    // Stands until frameTime() is told the run's first frame time.
    record_.dt = options_.dt;
    clock_ = RecordedFrameTime{};
    timed_ = false;
    lastFrameTime_ = 0;
    playSeconds_ = 0;
    record_.scene = app_.sceneName();
    startFrame_ = app_.frameCount();
    if (options_.replay) {
        record_.seed = options_.replay->seed;
    } else {
        // From the session's own source: a session run with --seed records the same runs.
        auto high = static_cast<std::uint64_t>(app_.random().range(0, INT_MAX));
        auto low = static_cast<std::uint64_t>(app_.random().range(0, INT_MAX));
        // Two draws of 31 bits each make a seed of up to 62 bits.
        record_.seed = (high << 31) | low;
    }
    app_.restartSimulation(record_.seed);
    if (hooks_.resetRun) hooks_.resetRun(app_);
    if (options_.replay) {
        replayStarted_ = true;
        std::string why;
        // A value that does not fit does not stop the replay here; the reason waits in
        // replayError() for the caller.
        if (hooks_.setHolderValues && !hooks_.setHolderValues(app_, options_.replay->start, why))
            replayError_ = why.empty() ? std::string("the start values do not fit") : why;
    } else if (hooks_.holderValues) {
        record_.start = hooks_.holderValues(app_);
    }
    bestAtStart_ = hooks_.highscore ? hooks_.highscore(app_) : 0;
    running_ = true;
    if (!options_.replay) app_.log().info("run record: a run of '" + record_.scene + "' begins");
}

// The caller must run the frame on the returned value, as that is what the record says. Given
// times of 0.02, 0.02 and 0.025 put 0.02 in the header and a single line "dt 0.025" at the third
// frame.
float RunRecorder::frameTime(std::uint64_t frame, float seconds, bool fromClock) {
    if (!running_ || options_.replay || frame <= startFrame_) return seconds;
    RoundedFrameTime dt;
    if (fromClock) {
        dt = clock_.next(seconds);
    } else {
        dt.seconds = seconds;
        dt.text = exactFloat(seconds);
    }
    if (!timed_) {
        timed_ = true;
        record_.dt = dt.seconds;
    } else if (dt.seconds != lastFrameTime_) {
        events_.emplace_back(frame, "dt " + dt.text);
    }
    lastFrameTime_ = dt.seconds;
    playSeconds_ += dt.seconds;
    return dt.seconds;
}

void RunRecorder::frameEnd() {
    if (!running_ || app_.frameCount() <= startFrame_) return;
    if (options_.replay) return;
    // Before the test for the run's end, since end() writes the events out and this frame's stick
    // changes must be among them.
    noteSticks();
    if (hooks_.runOver && hooks_.runOver(app_)) end("the run is over");
}

// A stick's value is what the game reads, however the thumb, mouse or controller set it:
// each change is kept as a stick event of the frame it was made in.
void RunRecorder::noteSticks() {
    const std::uint64_t frame = app_.frameCount();
    app_.forEachObject([&](Object& o) {
        for (Stick* s : o.getAll<Stick>()) {
            std::string path = o.path();
            float v = s->stickValue();
            // A stick first seen counts as having been at 0, so one at rest adds no event. Sticks
            // are told apart by their object's path.
            auto [it, fresh] = sticks_.try_emplace(path, 0.0f);
            if (it->second == v) continue;
            it->second = v;
            std::string line = "stick " + exactFloat(v);
            line += ' ';
            line += path;
            if (scriptSafe(line)) events_.emplace_back(frame, std::move(line));
        }
    });
}

void RunRecorder::appQuit() {
    if (running_) end("the game quit");
}

void RunRecorder::appSuspended() {
    if (!running_ || options_.replay) return;
    // Frames in the background carry no time and drop what was held: a record has no words
    // for that, so this run is not kept.
    running_ = false;
    events_.clear();
    app_.log().warning("run record: the game went to the background; this run is not recorded");
}

// Must be called while the run's scene still stands, as level, score and fingerprint are read from
// the live game.
RunRecorder::Outcome RunRecorder::outcomeNow() {
    Outcome o;
    o.level = hooks_.level ? hooks_.level(app_) : 0;
    o.highscore = hooks_.highscore ? hooks_.highscore(app_) : 0;
    RunValues holder = hooks_.holderValues ? hooks_.holderValues(app_) : RunValues{};
    o.fingerprint = simulationFingerprint(app_, holder);
    return o;
}

RunRecorder::Outcome RunRecorder::finish() {
    // A run that already ended, say by a scene change, keeps the outcome taken then.
    if (running_) end("the replay's last frame");
    if (options_.replay)
        app_.log().info("replay: level " + std::to_string(last_.level) + ", highscore " +
                        std::to_string(last_.highscore) + ", fingerprint " + last_.fingerprint);
    return last_;
}

void RunRecorder::end(const char* why) {
    // Cleared first, so that a later quit or finish() does not end the same run twice.
    running_ = false;
    last_ = outcomeNow();
    if (options_.replay) return;
    record_.frames = app_.frameCount() - startFrame_;
    record_.claimed = last_.level;
    // A run left before its first frame has nothing to play back; its outcome is set but no record
    // is written.
    if (record_.frames == 0) return;
    // Lines come from three places and need not be in frame order. The stable sort keeps lines of
    // one frame in the order they were added.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string lines;
    for (const auto& [frame, line] : events_) {
        // Turns the app's frame number into the replay's: for a scene that came in at frame 500,
        // an event at 501 is written as frame 2.
        lines += std::to_string(frame - startFrame_ + 1);
        lines += ' ';
        lines += line;
        lines += '\n';
    }
    events_.clear();
    record_.events = std::move(lines);
    const bool newBest = hooks_.highscore && hooks_.highscore(app_) > bestAtStart_;
    std::string text = writeRunRecord(record_);
    // The fingerprint a replay of this record must come to, for whoever compares the two.
    app_.log().info(std::string("run record: the run ended (") + why + "), " + std::to_string(record_.frames) +
                    " frames, level " + std::to_string(record_.claimed) + ", fingerprint " + last_.fingerprint);
    // No frame time was ever told, so the run is taken at its default: 7200 frames at 1/60 make
    // 120 seconds.
    if (!timed_) playSeconds_ = static_cast<double>(record_.frames) * record_.dt;
    // Such a run is still kept; the log line just says that a replay will refuse it.
    if (text.size() > kMaxRecordBytes || record_.frames > maxRecordFrames(kMinRecordFrameTime) ||
        playSeconds_ > kMaxRecordSeconds)
        app_.log().warning("run record: this run is over the limits a replay takes; it cannot be verified");
    keep(text, newBest);
}

void RunRecorder::keep(const std::string& text, bool newBest) {
    if (!options_.recordFile.empty()) {
        if (writeText(options_.recordFile, text))
            written_.push_back(options_.recordFile);
        else
            app_.log().error("run record: cannot write " + options_.recordFile);
    }
    if (options_.runsDir.empty()) return;
    std::error_code ec;
    fs::create_directories(options_.runsDir, ec);
    std::vector<std::pair<long long, fs::path>> runs;
    // If the folder cannot be opened the loop sees no entries. Other names, best.record among
    // them, are passed over and so are never removed below.
    for (const auto& entry : fs::directory_iterator(options_.runsDir, ec))
        if (long long n = runNumber(entry.path().filename().string()); n >= 0) runs.emplace_back(n, entry.path());
    std::sort(runs.begin(), runs.end());
    // One above the highest number present, not the count: with runs 3 to 7 the new one is 8, and
    // then 3 is removed.
    long long next = runs.empty() ? 1 : runs.back().first + 1;
    char name[40];
    std::snprintf(name, sizeof name, "run-%06lld.record", next);
    std::string path = (fs::path(options_.runsDir) / name).string();
    // Returning here leaves the older runs in place when the new one could not be written.
    if (!writeText(path, text)) {
        app_.log().error("run record: cannot write " + path);
        return;
    }
    written_.push_back(path);
    runs.emplace_back(next, path);
    // The newest few are kept; the record of the best run is kept apart, however old.
    while (runs.size() > static_cast<std::size_t>(kKeptRuns)) {
        fs::remove(runs.front().second, ec);
        runs.erase(runs.begin());
    }
    if (newBest) writeText((fs::path(options_.runsDir) / "best.record").string(), text);
}

}  // namespace host
