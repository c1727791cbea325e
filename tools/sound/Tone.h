#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ParamFile.h"

namespace sound {

enum class Wave { Square, Triangle, Sine, Saw, Noise };

// How one voice sounds: the shape of its wave, how its pitch moves, its envelope and its
// filters. Both the effect synthesiser and the sequencer play voices described this way.
struct ToneParams {
    Wave wave = Wave::Square;
    double duty = 0.5;       // share of a square's cycle that is high
    double dutyEnd = -1;     // where the duty ends up (negative: stays)
    double pitch = 440;      // Hz; for noise the rate its generator is clocked at
    double pitchEnd = -1;    // the pitch slides there, exponentially (negative: no slide)
    double slide = -1;       // seconds the slide takes (negative: the whole tone)
    double vibratoDepth = 0;  // semitones
    double vibratoRate = 6;   // Hz
    double vibratoDelay = 0;  // seconds before the vibrato sets in
    std::vector<double> arpeggio;  // semitone steps cycled through
    double arpeggioStep = 0.05;    // seconds per arpeggio step
    double noise = 0;        // white noise mixed into a tonal wave, 0..1
    int steps = 0;           // a triangle quantised to this many levels (0: smooth)
    double attack = 0.005, decay = 0.05, sustain = 0.7, hold = 0.1, release = 0.08;
    double lowpass = 0, lowpassEnd = -1, resonance = 0.707, highpass = 0;  // Hz, 0: off
    double volume = 1;
    double delay = 0;        // seconds before the voice starts (effects)
    double gate = 1;         // share of a note's steps it is held before release (music)

    // Seconds the tone sounds when held for `held` seconds: held plus the release.
    double length(double held) const { return held + release; }
    // An effect voice is held for its attack, decay and hold.
    double effectHeld() const { return attack + decay + hold; }
};

// Applies one "key = value" line to the voice. False with the reason (an unknown key, a
// value out of range); the caller adds the file and line.
bool applyToneParam(ToneParams& tone, const Param& param, std::string& why);

// One tone at `pitch` Hz (the voice's own pitch slide, arpeggio and vibrato on top), held
// for `held` seconds and then released; length(held) seconds of samples at `rate`.
std::vector<float> renderTone(const ToneParams& tone, double pitch, double held, int rate, std::uint32_t seed);

}  // namespace sound
