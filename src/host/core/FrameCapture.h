#pragma once
#include <string>

namespace host {

// Saves what the player sees as a PNG; the drawing service provides it.
class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    virtual bool capture(const std::string& pngPath, std::string& error) = 0;
};

}  // namespace host
