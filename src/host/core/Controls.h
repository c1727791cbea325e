#pragma once

namespace host {

// Implemented by on-screen controls so that scripts, controllers and tests can drive them
// by object path without knowing the control's class.
class Pressable {
public:
    virtual ~Pressable() = default;
    // One press: the control's handlers are called once.
    virtual void press() = 0;
};

class StickControl {
public:
    virtual ~StickControl() = default;
    // Horizontal value -1 ... 1; 0 is at rest.
    virtual void setStickValue(float value) = 0;
    virtual float stickValue() const = 0;
};

}  // namespace host
