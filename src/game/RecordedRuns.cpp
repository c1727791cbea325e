/*
 * Supplies the game's side of recording and replaying endless runs, as a set of functions handed
 * to the host. They tell whether a scene is a run and whether it has ended, write its start values
 * as text and put them back, and report the level and high score. The start values live in
 * staticinfo, shared with the rest of the game; holderValues and setHolderValues must agree on
 * their keys and text forms. resetRun covers the class-wide state that those values do not
 * include.
 */
#include "game/RecordedRuns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "flow/BlockSpawner.h"
#include "host/core/App.h"
#include "player/FeetDetect.h"
#include "player/HeadOver.h"
#include "player/PlayerController.h"
#include "presentation/CameraShake.h"
#include "state/staticinfo.h"
#include "weapons/WeaponController.h"

namespace game {

namespace {

using state::staticinfo;

// Nine significant digits are enough for a float to read back as exactly the same value, so a
// replay does not start slightly off. For example, 0.1f becomes "0.100000001".
std::string exact(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// The whole text must be one finite number: leftovers as in "1.5x" are refused, and so are "inf"
// and "nan", which from_chars itself accepts.
bool readFloat(const std::string& s, float& out) {
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// A number too large for int is refused through the error code instead of being wrapped.
bool readInt(const std::string& s, int& out) {
    if (s.empty() || s.front() == '+') return false;
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size();
}

std::string gunList() {
    // An empty list gets a word of its own, which readGuns turns back into an empty list. Order
    // and duplicates are kept, as in "3,3,7".
    if (staticinfo::Guns.empty()) return "none";
    std::string out;
    for (int g : staticinfo::Guns) {
        if (!out.empty()) out += ',';
        out += std::to_string(g);
    }
    return out;
}

bool readGuns(const std::string& s, std::vector<int>& out) {
    out.clear();
    if (s == "none") return true;
    std::size_t at = 0;
    // The <= makes an empty last item count: in "2," the second pass starts at 2, the text's size,
    // reads "" and fails. For "2,5" the passes start at 0 and 2, and `at` then becomes 4, which
    // ends the loop.
    while (at <= s.size()) {
        std::size_t comma = s.find(',', at);
        if (comma == std::string::npos) comma = s.size();
        int g = 0;
        // Gun numbers run from 0 to 10, and a 65th entry is refused. On failure `out` may hold the
        // items read so far, so the caller must drop it.
        if (!readInt(s.substr(at, comma - at), g) || g < 0 || g > 10 || out.size() >= 64) return false;
        out.push_back(g);
        at = comma + 1;
    }
    return true;
}

player::PlayerController* thePlayer(host::App& app) {
    player::PlayerController* found = nullptr;
    app.forEachObject([&found](host::Object& o) {
        // The walk goes on after a match, so the !found test is what keeps the first one. Dead and
        // inactive objects are passed over, and the result is null when no player is left.
        if (!found && o.alive() && o.activeInHierarchy()) found = o.get<player::PlayerController>();
    });
    return found;
}

// The holder's values a run reads, under their profile names.
host::RunValues holderValues(host::App&) {
    return {
        {"Ammo", exact(staticinfo::Ammo)},
        {"Highscore", std::to_string(staticinfo::Highscore)},
        {"MultiplerBullet", exact(staticinfo::MultiplerBullet)},
        {"Coin", exact(staticinfo::Coin)},
        {"ChestAmount", std::to_string(staticinfo::ChestAmount)},
        {"WeaponChoice", std::to_string(staticinfo::WeaponChoice)},
        {"Guns", gunList()},
    };
}

// Reads everything into locals first and touches the holder only after the last check, so a
// refused record leaves the current values as they were and `why` tells the reason.
bool setHolderValues(host::App&, const host::RunValues& values, std::string& why) {
    float ammo = 0, multiplier = 0, coin = 0;
    int highscore = 0, chests = 0, weapon = 0;
    std::vector<int> guns;
    int seen = 0;
    for (const auto& [key, value] : values) {
        bool ok = true;
        if (key == "Ammo") ok = readFloat(value, ammo);
        else if (key == "Highscore") ok = readInt(value, highscore);
        else if (key == "MultiplerBullet") ok = readFloat(value, multiplier);
        else if (key == "Coin") ok = readFloat(value, coin);
        else if (key == "ChestAmount") ok = readInt(value, chests);
        else if (key == "WeaponChoice") ok = readInt(value, weapon) && weapon >= 0 && weapon <= 10;
        else if (key == "Guns") ok = readGuns(value, guns);
        else {
            why = "no start value '" + key + "' in this game";
            return false;
        }
        if (!ok) {
            why = "the start value " + key + "=" + value + " does not read";
            return false;
        }
        ++seen;
    }
    // Seven is the number of entries holderValues writes. A value added there needs a branch
    // above, an assignment below and a higher count here.
    if (seen != 7) {
        why = "the start values are not all there";
        return false;
    }
    staticinfo::Ammo = ammo;
    staticinfo::Highscore = highscore;
    staticinfo::MultiplerBullet = multiplier;
    staticinfo::Coin = coin;
    staticinfo::ChestAmount = chests;
    staticinfo::WeaponChoice = weapon;
    staticinfo::Guns = guns;
    return true;
}

// Class-wide values that outlive a scene and that the run's behaviours read before they
// set them themselves; and the holder's save countdown.
void resetRun(host::App& app) {
    flow::BlockSpawner::resetStatics();
    presentation::CameraShake::resetStatics();
    weapons::WeaponController::resetStatics();
    player::FeetDetect::resetStatics();
    player::HeadOver::resetStatics();
    player::PlayerController::resetStatics();
    // TimerSave belongs to an instance, so it has to be reached through the objects, unlike the
    // statics above.
    app.forEachObject([](host::Object& o) {
        if (auto* holder = o.get<staticinfo>()) holder->TimerSave = 5.0f;
    });
}

}  // namespace

host::RunHooks recordedRunHooks() {
    host::RunHooks h;
    // The tag decides, not the scene's name, so a new arena is recorded once it has an object
    // tagged "Endless".
    h.isRunScene = [](host::App& app) { return app.findWithTag("Endless") != nullptr; };
    h.runOver = [](host::App& app) {
        player::PlayerController* p = thePlayer(app);
        // With no live player the run counts as not over.
        return p && p->runOver();
    };
    h.resetRun = resetRun;
    h.holderValues = holderValues;
    h.setHolderValues = setHolderValues;
    h.level = [](host::App&) { return static_cast<long long>(flow::BlockSpawner::LevelT); };
    h.highscore = [](host::App&) { return static_cast<long long>(staticinfo::Highscore); };
    return h;
}

}  // namespace game
