/*
 * Folds controller events into one held state per pad and two queues, button presses and menu
 * steps, which the take methods hand over and empty. A pad comes into being with its first press
 * or stick event. stickValue() reads only the held state, while takeStickChanged() compares it
 * with the value it last saw.
 */
#include "host/input/Controllers.h"

#include <algorithm>
#include <cmath>

namespace host {

void Controllers::buttonDown(int controller, const std::string& button) {
    Pad& p = pads_[controller];
    if (button == "dpleft") p.left = true;
    if (button == "dpright") p.right = true;
    presses_.push_back({controller, button});
}

void Controllers::buttonUp(int controller, const std::string& button) {
    auto it = pads_.find(controller);
    if (it == pads_.end()) return;
    if (button == "dpleft") it->second.left = false;
    if (button == "dpright") it->second.right = false;
}

void Controllers::stickMoved(Pad& p) {
    // A push past half way is one menu step; the stick must come back before the next.
    int sx = p.x > 0.5f ? 1 : p.x < -0.5f ? -1 : 0;
    int sy = p.y > 0.5f ? 1 : p.y < -0.5f ? -1 : 0;
    if (sx != 0 && sx != p.pushedX) stickMoves_.push_back({sx, 0});
    if (sy != 0 && sy != p.pushedY) stickMoves_.push_back({0, sy});
    // Between 0.3 and 0.5 nothing changes, so a stick trembling around half way steps once: 0.6,
    // 0.4, 0.6 gives one move. Swinging straight to -0.6 steps the other way without a rest.
    if (std::abs(p.x) < 0.3f) p.pushedX = 0; else if (sx) p.pushedX = sx;
    if (std::abs(p.y) < 0.3f) p.pushedY = 0; else if (sy) p.pushedY = sy;
}

void Controllers::leftStick(int controller, float x, float y) {
    Pad& p = pads_[controller];
    // clamp would let a NaN through, so a value that is not finite counts as 0.
    p.x = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0;
    p.y = std::isfinite(y) ? std::clamp(y, -1.0f, 1.0f) : 0;
    stickMoved(p);
}

void Controllers::leftStickX(int controller, float x) { leftStick(controller, x, pads_[controller].y); }
void Controllers::leftStickY(int controller, float y) { leftStick(controller, pads_[controller].x, y); }

void Controllers::removed(int controller) { pads_.erase(controller); }

void Controllers::releaseAll() {
    // The pads stay known, so count() does not change.
    for (auto& [id, p] : pads_) p = Pad{};
    presses_.clear();
    stickMoves_.clear();
}

std::vector<Controllers::Press> Controllers::takePresses() {
    auto out = std::move(presses_);
    presses_.clear();
    return out;
}

std::vector<std::pair<int, int>> Controllers::takeStickMoves() {
    auto out = std::move(stickMoves_);
    stickMoves_.clear();
    return out;
}

float Controllers::stickValue() const {
    // The controller pushed furthest wins, so a second one lying idle changes nothing.
    float best = 0;
    for (const auto& [id, p] : pads_) {
        float v = 0;
        // Left and right held together cancel out, and the stick decides.
        if (p.left != p.right) {
            v = p.left ? -1.0f : 1.0f;
        } else if (std::abs(p.x) > kDeadZone) {
            // Rescaled so the value grows from 0 at the dead zone's edge: 0.6 gives 0.4 / 0.8 =
            // 0.5.
            float a = (std::abs(p.x) - kDeadZone) / (1 - kDeadZone);
            v = p.x < 0 ? -a : a;
        }
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

bool Controllers::takeStickChanged() {
    float v = stickValue();
    bool changed = v != lastValue_;
    lastValue_ = v;
    return changed;
}

}  // namespace host
