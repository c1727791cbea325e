/*
 * Measures a buffer in a single pass and prints the result as one line of text; channels are not
 * told apart, so interleaved stereo is measured as one row of samples.
 */
#include "SoundStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sound {

SoundStats measure(const std::vector<float>& s, int rate) {
    SoundStats st;
    // Returns all zeros, as the divisions and front() below need at least one sample.
    if (s.empty() || rate <= 0) return st;
    st.seconds = static_cast<double>(s.size()) / rate;
    double sum = 0, squares = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double v = s[i];
        st.peak = std::max(st.peak, std::abs(v));
        sum += v;
        squares += v * v;
        // Just under 1, because the highest 16-bit sample reads back as 32767 / 32768 = 0.99997.
        if (std::abs(v) >= 0.9999) ++st.clipped;
        // Zero counts as positive, so -0.1, 0, 0.1 is one crossing and not two.
        if (i > 0 && ((s[i - 1] < 0) != (s[i] < 0))) ++crossings;
    }
    st.dc = sum / static_cast<double>(s.size());
    st.rms = std::sqrt(squares / static_cast<double>(s.size()));
    st.crossingsPerSecond = crossings / st.seconds;
    st.startLevel = std::abs(s.front());
    st.endLevel = std::abs(s.back());
    return st;
}

std::string SoundStats::describe() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%.3f s, peak %.3f, rms %.3f, dc %+.4f, start %.3f, end %.4f, %.0f crossings/s, %d clipped", seconds,
                  peak, rms, dc, startLevel, endLevel, crossingsPerSecond, clipped);
    return buf;
}

}  // namespace sound
