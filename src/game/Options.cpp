/*
 * Turns the command line into a RunConfig in one pass from left to right, then checks the
 * combinations that single options cannot judge. The first problem ends the parse with a message,
 * and so does a request for help; whatever was read before that point is already in the config, so
 * the caller should use the config only on Run. Options that take a value fetch it through one
 * local helper, which also moves the loop past it. A new option needs a branch in parseOptions and
 * a line in the help text, as nothing links the two.
 */
#include "game/Options.h"

#include <cstdlib>
#include <string_view>

namespace game {

// A raw string: its spaces and line breaks are the printed layout.
std::string optionsHelp() {
    return R"(usage: pocket-ronin [options]

  --headless               no window and no audio device
  --scene NAME             load scene NAME after the start-up scene's first frame
  --frames N               quit after N frames (through the normal quit path)
  --dt SECONDS             fixed frame time instead of the clock
  --seed N                 seed of the random source (default: from the clock)
  --data-dir DIR           where the profile and logs live (default: the user's data folder)
  --assets DIR             read the game data from DIR
  --script FILE            input events by frame (see docs/program.md)
  --screenshot FRAME:FILE  save a PNG of frame FRAME (repeatable)
  --log FILE               write the log to FILE (default: pocket-ronin.log in the data folder)
  --verbose                also print the log to the console
  --record FILE            also write the record of each endless run to FILE
  --replay FILE            play a run record back from its start state
  --verify                 with --replay: headless and as fast as it goes; print the level,
                           the high score and the fingerprint of the end state
  --check                  load every scene and template, list all problems, exit 1 if any
  --help                   this text
)";
}

namespace {
// Takes decimal digits only, so "", "-1", "+5" and " 7" are refused. The value builds up digit by
// digit: "42" goes 0, 4, 42. The result is written to `out` only on success, so a refused text
// leaves the caller's value as it was.
bool parseUnsigned(std::string_view s, std::uint64_t& out) {
    if (s.empty()) return false;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        std::uint64_t next = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (next < v) return false;
        v = next;
    }
    out = v;
    return true;
}
}  // namespace

ParseResult parseOptions(int argc, char** argv, host::RunConfig& config, std::string& message) {
    // Starts at 1 because argv[0] is by convention the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Captures `i` by reference, so taking a value also advances the loop and the value is not
        // parsed as an option of its own. The next argument is taken as it stands, even when it
        // begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                message = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Returns at once: a bad option before --help is still reported as an error, while
            // anything after it is not looked at.
            message = optionsHelp();
            return ParseResult::Help;
        } else if (arg == "--headless") {
            config.headless = true;
        } else if (arg == "--check") {
            config.check = true;
        } else if (arg == "--verbose") {
            config.verbose = true;
        } else if (arg == "--scene") {
            if (!value(config.scene)) return ParseResult::Error;
        } else if (arg == "--frames") {
            if (!value(v)) return ParseResult::Error;
            // Zero is refused because a zero in config.frames stands for "not given", which the
            // --replay check below relies on.
            if (!parseUnsigned(v, config.frames) || config.frames == 0) {
                message = "--frames needs a whole number above 0, got '" + v + "'";
                return ParseResult::Error;
            }
        } else if (arg == "--dt") {
            if (!value(v)) return ParseResult::Error;
            char* end = nullptr;
            float dt = std::strtof(v.c_str(), &end);
            // The end pointer catches text with no number in it and text with something left over,
            // such as "0.5x". Writing the test as !(dt > 0) also refuses NaN, for which dt <= 0
            // would be false; infinity fails the upper limit.
            if (end == v.c_str() || *end != '\0' || !(dt > 0) || dt > 1) {
                message = "--dt needs seconds above 0 and at most 1, got '" + v + "'";
                return ParseResult::Error;
            }
            config.dt = dt;
        } else if (arg == "--seed") {
            if (!value(v)) return ParseResult::Error;
            if (!parseUnsigned(v, config.seed)) {
                message = "--seed needs a whole number, got '" + v + "'";
                return ParseResult::Error;
            }
            // Zero is a valid seed, so the value cannot show whether one was given; this flag
            // does.
            config.seedGiven = true;
        } else if (arg == "--data-dir") {
            if (!value(config.dataDir)) return ParseResult::Error;
        } else if (arg == "--assets") {
            if (!value(config.assetsDir)) return ParseResult::Error;
        } else if (arg == "--script") {
            if (!value(config.scriptFile)) return ParseResult::Error;
        } else if (arg == "--record") {
            if (!value(config.recordFile)) return ParseResult::Error;
        } else if (arg == "--replay") {
            if (!value(config.replayFile)) return ParseResult::Error;
        } else if (arg == "--verify") {
            config.verify = true;
        } else if (arg == "--log") {
            if (!value(config.logFile)) return ParseResult::Error;
        } else if (arg == "--screenshot") {
            if (!value(v)) return ParseResult::Error;
            // Splits at the first colon, so the file name may contain more of them: "120:C:\a.png"
            // gives frame 120 and file "C:\a.png". With "120:" the colon is at 3 and the size is
            // 4, so there is no file name and the request is refused.
            auto colon = v.find(':');
            host::ScreenshotRequest shot;
            if (colon == std::string::npos || !parseUnsigned(v.substr(0, colon), shot.frame) || shot.frame == 0 ||
                colon + 1 >= v.size()) {
                message = "--screenshot needs FRAME:FILE.png, got '" + v + "'";
                return ParseResult::Error;
            }
            shot.file = v.substr(colon + 1);
            // Repeating the option adds a request, whereas repeating an option with a single value
            // replaces the earlier one.
            config.screenshots.push_back(shot);
        } else {
            message = "unknown option '" + std::string(arg) + "' (see --help)";
            return ParseResult::Error;
        }
    }
    // Checked after the loop so that --verify may come before or after --replay.
    if (config.verify && config.replayFile.empty()) {
        message = "--verify needs --replay FILE";
        return ParseResult::Error;
    }
    // A record says where, how and from what its run starts.
    if (!config.replayFile.empty() &&
        (!config.scene.empty() || config.dt || config.seedGiven || config.frames || !config.scriptFile.empty() ||
         !config.recordFile.empty() || config.check)) {
        // --headless, --verbose, --data-dir, --assets, --log, --screenshot and --verify remain
        // allowed beside --replay. A new option that changes how a run plays out belongs in the
        // condition above and in this message.
        message = "--replay takes its scene, frame time, seed, frames and inputs from the record; "
                  "--scene, --dt, --seed, --frames, --script, --record and --check do not go with it";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

}  // namespace game
