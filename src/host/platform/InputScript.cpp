/*
 * Turns lines of text into input events keyed by frame and feeds them to the app in place of a
 * player. parse checks each line and files it in one of two maps, dt lines in frameTimes_ and the
 * rest in events_. The run loop then calls apply just before it runs a frame and asks frameTime
 * how long that frame lasts. Keys and the pointer go straight to Input and touches to the
 * InputRouter, while typing, taps, presses and stick moves are queued on the app. A malformed line
 * fails the parse; a target missing during the run only logs a warning.
 */
#include "host/platform/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/core/Controls.h"
#include "host/core/Assets.h"
#include "host/input/InputRouter.h"
#include "host/platform/FrameTime.h"
#include "host/ui/TextInput.h"
#include "host/ui/Ui.h"

namespace host {

namespace {
// Carriage returns count as blanks because getline splits at the newline alone, so a script with
// Windows line endings would otherwise keep one at the end of each line.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A script is outside input: every number must be finite and within what its event can
// mean, or it would reach the renderer and the physics as a NaN or a point far off screen.
bool number(const std::string& s, float& out, float lowest, float highest) {
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        // stof stops at the first character it cannot use, so "12px" would pass as 12 without the
        // length check. It also reads "nan" and "inf", which isfinite turns away. An empty word or
        // a value too large for a float throws and ends in the catch. `out` may already be written
        // when this returns false.
        return used == s.size() && std::isfinite(out) && out >= lowest && out <= highest;
    } catch (...) {
        return false;
    }
}

// Screen pixels, with room for a pointer dragged off the largest screen.
constexpr float kFarthestPixel = 16384;
bool pixel(const std::string& s, float& out) { return number(s, out, -kFarthestPixel, kFarthestPixel); }

// Touch screens tell fingers apart by small numbers.
constexpr float kHighestFinger = 99;

// A key as SDL names it, so that the script presses what a keyboard would: the name must
// come back the same from SDL's own key name.
bool knownKey(const std::string& name) {
    SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    return code != SDLK_UNKNOWN && Input::normalise(SDL_GetKeyName(code)) == Input::normalise(name);
}

// The cast matches by what a component can do, so a control interface such as Pressable finds
// whichever component implements it. The first in component order wins; null when there is none.
template <class T>
T* findOn(Object& o) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// The first control of type T anywhere, for a stick event that names no object.
template <class T>
T* findAnywhere(App& app) {
    T* found = nullptr;
    app.forEachObject([&](Object& o) {
        // The walk has no early exit here, so `!found` is what keeps the first match. Objects that
        // are inactive, or under an inactive parent, are passed over.
        if (!found && o.activeInHierarchy()) found = findOn<T>(o);
    });
    return found;
}
}  // namespace

// Adds to the maps and clears nothing: lines before a bad one stay in them when this returns
// false.
bool InputScript::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        auto hash = raw.find('#');
        // The comment is cut before anything else is read, so a typed text or an object path
        // cannot contain "#".
        std::string line = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string frameText, verb;
        words >> frameText >> verb;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": \"" + line + "\"";
            return false;
        };
        std::uint64_t frame = 0;
        try {
            std::size_t used = 0;
            long long f = std::stoll(frameText, &used);
            // Frames count from 1 because the run loop asks for frameCount() + 1; an event at 0
            // would not be reached. "5x" fails on the length check.
            if (used != frameText.size() || f < 1) return fail("expected a frame number from 1");
            frame = static_cast<std::uint64_t>(f);
        } catch (...) {
            return fail("expected a frame number from 1");
        }
        std::string rest;
        std::getline(words, rest);
        rest = trim(rest);
        Event e;
        e.line = lineNo;
        if (verb == "key") {
            // Only the first space splits, since key names may hold spaces: "down left shift"
            // gives "down" and "left shift".
            auto space = rest.find(' ');
            std::string dir = rest.substr(0, space);
            std::string name = space == std::string::npos ? "" : trim(rest.substr(space + 1));
            if ((dir != "down" && dir != "up") || name.empty()) return fail("expected 'key down NAME' or 'key up NAME'");
            if (!knownKey(name)) return fail("unknown key '" + name + "' (key names are SDL's, in lower case: a, space, left shift)");
            e.verb = "key-" + dir;
            e.text = name;
        } else if (verb == "pointer") {
            std::istringstream p(rest);
            std::string what, xs, ys, extra;
            p >> what >> xs >> ys >> extra;
            if (what == "move") {
                // Missing words stay empty and fail in pixel(); a word too many lands in `extra`.
                if (!pixel(xs, e.x) || !pixel(ys, e.y) || !extra.empty())
                    return fail("expected 'pointer move X Y' (pixels from -16384 to 16384)");
            } else if ((what != "down" && what != "up") || !xs.empty()) {
                return fail("expected 'pointer move X Y', 'pointer down' or 'pointer up'");
            }
            e.verb = "pointer-" + what;
        } else if (verb == "touch") {
            std::istringstream p(rest);
            std::string what, fs, xs, ys, extra;
            p >> what >> fs >> xs >> ys >> extra;
            float finger = 0;
            if ((what != "down" && what != "move" && what != "up") || !number(fs, finger, 0, kHighestFinger) ||
                finger != std::floor(finger) || !pixel(xs, e.x) || !pixel(ys, e.y) || !extra.empty())
                return fail("expected 'touch down|move|up FINGER X Y' (a finger from 0 to 99, pixels from -16384 to 16384)");
            e.verb = "touch-" + what;
            e.finger = static_cast<int>(finger);
        } else if (verb == "type") {
            if (rest.empty()) return fail("expected a text to type");
            e.verb = verb;
            e.text = rest;
        } else if (verb == "tap" || verb == "press") {
            if (rest.empty()) return fail("expected an object path");
            e.verb = verb;
            e.text = rest;
        } else if (verb == "stick") {
            auto space = rest.find(' ');
            if (!number(rest.substr(0, space), e.x, -1, 1)) return fail("expected 'stick VALUE [PATH]' (a value from -1 to 1)");
            e.verb = verb;
            e.text = space == std::string::npos ? "" : trim(rest.substr(space + 1));
        } else if (verb == "dt") {
            float seconds = 0;
            if (!readFrameTime(rest, seconds)) return fail("expected 'dt SECONDS' above 0 and at most 1");
            // emplace refuses a frame that already has a time, so two dt lines for one frame are
            // an error, not a silent choice between them.
            if (!frameTimes_.emplace(frame, seconds).second) return fail("a second frame time for the same frame");
            continue;
        } else if (verb == "quit") {
            if (!rest.empty()) return fail("'quit' takes nothing");
            e.verb = verb;
        } else {
            return fail("unknown event '" + verb + "'");
        }
        // A multimap keeps equal keys in the order they were inserted, so events of one frame are
        // applied in script order.
        events_.emplace(frame, std::move(e));
    }
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::string err;
    auto text = readWholeFile(path, err);
    if (!text) {
        error = err;
        return false;
    }
    if (!parse(*text, err)) {
        error = path + ": " + err;
        return false;
    }
    return true;
}

std::uint64_t InputScript::lastFrame() const {
    std::uint64_t last = events_.empty() ? 0 : events_.rbegin()->first;
    // dt lines count too: with a last event at 40 and a dt line at 60 the answer is 60.
    if (!frameTimes_.empty()) last = std::max(last, frameTimes_.rbegin()->first);
    return last;
}

float InputScript::frameTime(std::uint64_t frame) const {
    // upper_bound gives the first dt line after `frame`, so the one before it is in force. With
    // lines at 10 and 50, frame 49 takes the time from 10, frame 50 its own, and frame 9 gets 0,
    // which Run::frameTime takes as no scripted time.
    auto after = frameTimes_.upper_bound(frame);
    return after == frameTimes_.begin() ? 0.0f : std::prev(after)->second;
}

void InputScript::apply(App& app, std::uint64_t frame) const {
    auto [first, last] = events_.equal_range(frame);
    for (auto it = first; it != last; ++it) {
        const Event& e = it->second;
        Input& in = app.input();
        if (e.verb == "key-down") {
            in.keyDown(e.text);
        } else if (e.verb == "key-up") {
            in.keyUp(e.text);
        } else if (e.verb == "pointer-move") {
            in.pointerMove({e.x, e.y});
        } else if (e.verb == "pointer-down") {
            in.pointerDown();
        } else if (e.verb == "pointer-up") {
            in.pointerUp();
        } else if (e.verb == "touch-down" || e.verb == "touch-move" || e.verb == "touch-up") {
            auto* router = app.service<InputRouter>();
            if (!router) {
                app.log().warning("script line " + std::to_string(e.line) + ": touches need the input service");
            } else if (e.verb == "touch-down") {
                router->touchDown(e.finger, {e.x, e.y});
            } else if (e.verb == "touch-move") {
                router->touchMove(e.finger, {e.x, e.y});
            } else {
                router->touchUp(e.finger, {e.x, e.y});
            }
        } else if (e.verb == "type") {
            Event copy = e;
            // The job holds its own copy of the event, so it does not depend on this script when
            // it runs. The focused field is looked up then too, not when the job is queued.
            app.queueInput([&app, copy] {
                Ui* ui = app.service<Ui>();
                if (TextInput* field = ui ? ui->textFocus() : nullptr)
                    field->type(copy.text);
                else
                    app.log().warning("script line " + std::to_string(copy.line) + ": no text field has the keyboard");
            });
        } else if (e.verb == "quit") {
            app.requestQuit();
        } else {
            // Taps, presses and stick moves name objects: look them up when they happen.
            Event copy = e;
            app.queueInput([&app, copy] {
                Object* o = copy.text.empty() ? nullptr : app.findPath(copy.text);
                // A path that finds nothing ends here, so a stick event with a wrong path does not
                // fall back to another stick. Past this point `o` is null only for a stick without
                // a path, as parse refuses a tap or press without one; that is why both may
                // dereference it.
                if (!copy.text.empty() && !o) {
                    app.log().warning("script line " + std::to_string(copy.line) + ": no object '" + copy.text + "'");
                    return;
                }
                if (copy.verb == "tap") {
                    app.tap(*o);
                } else if (copy.verb == "press") {
                    if (auto* p = findOn<Pressable>(*o))
                        p->press();
                    else
                        app.log().warning("script line " + std::to_string(copy.line) + ": '" + copy.text +
                                          "' is not a button");
                } else if (copy.verb == "stick") {
                    StickControl* s = o ? findOn<StickControl>(*o) : findAnywhere<StickControl>(app);
                    if (s)
                        s->setStickValue(copy.x);
                    else
                        app.log().warning("script line " + std::to_string(copy.line) + ": no stick");
                }
            });
        }
    }
}

}  // namespace host
