#pragma once
#include <string>
#include <vector>

namespace sound {

// Numbers that stand in for listening: how long, how loud, whether it clicks or clips.
struct SoundStats {
    double seconds = 0;
    double peak = 0;       // loudest sample, 0..1
    double rms = 0;        // average loudness over the whole sound
    double dc = 0;         // mean sample: far from 0 thumps
    double startLevel = 0; // the first sample: a jump out of silence clicks
    double endLevel = 0;   // the last sample: a jump into silence clicks
    double crossingsPerSecond = 0;  // a rough pitch: twice the frequency for a plain tone
    int clipped = 0;       // samples at full scale

    std::string describe() const;
};

SoundStats measure(const std::vector<float>& samples, int sampleRate);

}  // namespace sound
