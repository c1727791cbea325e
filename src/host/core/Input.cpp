/*
 * Key and pointer events become flags that the game polls. An event sets the held flag and, only
 * if that changes it, a pressed or released flag that lasts until endFrame, which must therefore
 * run after the game has polled. Keys are stored under lower-case names, and queries by name go
 * through find.
 */
#include "host/core/Input.h"

#include <cctype>

namespace host {

std::string Input::normalise(std::string_view name) {
    std::string out(name);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void Input::keyDown(std::string_view name) {
    std::string key = normalise(name);
    if (keyListener_) keyListener_("key down " + key);
    auto& k = keys_[key];
    // A repeated key down while held is no new press. Down and up within one frame leave pressed
    // and released both true and held false.
    if (!k.held) k.pressed = true;
    k.held = true;
}

void Input::keyUp(std::string_view name) {
    std::string key = normalise(name);
    if (keyListener_) keyListener_("key up " + key);
    auto& k = keys_[key];
    if (k.held) k.released = true;
    k.held = false;
}

void Input::pointerDown() {
    if (!pointerHeld_) pointerPressed_ = true;
    pointerHeld_ = true;
}

void Input::pointerUp() {
    if (pointerHeld_) pointerReleased_ = true;
    pointerHeld_ = false;
}

void Input::clear() {
    keys_.clear();
    pointerHeld_ = pointerPressed_ = pointerReleased_ = false;
}

void Input::releaseAll() {
    for (auto& [name, k] : keys_)
        if (k.held) {
            k.held = false;
            k.released = true;
        }
    pointerUp();
}

void Input::endFrame() {
    for (auto& [name, k] : keys_) k.pressed = k.released = false;
    pointerPressed_ = pointerReleased_ = false;
}

const Input::KeyState* Input::find(std::string_view key) const {
    auto it = keys_.find(key);
    if (it == keys_.end()) {
        // Callers may use any case; names are stored in lower case.
        for (char c : key)
            if (std::isupper(static_cast<unsigned char>(c))) {
                // "Left Shift" misses the exact lookup, then is found as "left shift"; a
                // lower-case name never pays for this copy.
                auto again = keys_.find(normalise(key));
                return again == keys_.end() ? nullptr : &again->second;
            }
        return nullptr;
    }
    return &it->second;
}

bool Input::held(std::string_view key) const {
    auto* k = find(key);
    return k && k->held;
}

bool Input::pressed(std::string_view key) const {
    auto* k = find(key);
    return k && k->pressed;
}

bool Input::anyPressed() const {
    for (const auto& [name, k] : keys_)
        if (k.pressed) return true;
    return false;
}

bool Input::released(std::string_view key) const {
    auto* k = find(key);
    return k && k->released;
}

}  // namespace host
