#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Tone.h"

namespace sound {

// A sound effect: one or more voices that start at their own delays and sound together,
// mastered to a peak level.
struct Effect {
    int sampleRate = 44100;
    double peak = 0.8;  // the loudest sample, as a share of full scale
    std::vector<ToneParams> voices;

    // Seconds from the start to the end of the last voice's release.
    double length() const;
};

// Reads an effect parameter file (see assets/sounds/README.md). False with
// "file:line: why" in `error`.
bool parseEffect(std::string_view text, const std::string& label, Effect& out, std::string& error);
// length() seconds of mono samples in -1..1.
std::vector<float> renderEffect(const Effect& effect);

// Scales the samples so the loudest one is `peak`; silence stays silence.
void normalise(std::vector<float>& samples, double peak);

}  // namespace sound
