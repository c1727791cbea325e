/*
 * Turns the text settings of a voice into numbers and the voice into mono samples. applyToneParam
 * fills a ToneParams one key at a time and refuses values outside a key's range, and renderTone
 * relies on those ranges when it divides by times and pitches. For each sample renderTone works
 * out the pitch, draws the wave from a running phase, mixes in white noise, filters, and applies
 * the envelope last. Phase, noise registers and filter memory are local to one call, so equal
 * arguments give equal samples.
 */
#include "Tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Softens the jumps of square and saw waves so high notes do not alias into hiss.
double polyBlep(double t, double dt) {
    // `t` is the phase in 0..1 and `dt` the phase step per sample. Just after a jump the
    // correction runs from -1 up to 0: with dt 0.1 and t 0.05 it is 1 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    // Just before the jump it rises from 0 to 1, so both sides meet halfway. The two ranges stay
    // apart only while dt is at most 0.5, which the caller ensures.
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Second-order filter: `set` computes the coefficients and `run` feeds one sample through. `set`
// leaves the four remembered samples alone, so the cutoff can move in mid-tone without restarting
// the filter.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void set(bool low, double cutoff, double q, int rate) {
        // Stays below half the sample rate, where sin(w0) is still positive; at 44100 Hz the
        // ceiling is 19845 Hz.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
        double w0 = kTwoPi * cutoff / rate, c = std::cos(w0), alpha = std::sin(w0) / (2 * std::max(q, 0.1));
        double a0 = 1 + alpha;
        if (low) {
            b0 = (1 - c) / 2 / a0;
            b1 = (1 - c) / a0;
        } else {
            b0 = (1 + c) / 2 / a0;
            b1 = -(1 + c) / a0;
        }
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Level at `t` seconds: a linear attack to 1, a squared fall to the sustain level, then a squared
// release. With the default voice, t = 0.03 is halfway through the decay: 0.7 + 0.3 * 0.25 =
// 0.775. A zero attack or decay fails its comparison and so is never divided by.
double envelope(const ToneParams& p, double t, double held) {
    auto shaped = [&](double at) {
        if (at < p.attack) return at / p.attack;
        if (at < p.attack + p.decay) {
            double x = 1 - (at - p.attack) / p.decay;
            return p.sustain + (1 - p.sustain) * x * x;
        }
        return p.sustain;
    };
    if (t < held) return shaped(t);
    if (p.release <= 0) return 0;
    double x = 1 - (t - held) / p.release;
    // The release starts from the level reached at `held`, so a note let go during its attack or
    // decay fades without a jump.
    return x <= 0 ? 0 : shaped(held) * x * x;
}

// Writes `out` only on success, so a refused value leaves the field as it was.
bool number(const Param& p, double& out, double lo, double hi, std::string& why) {
    double v;
    if (!parseNumber(p.value, v)) {
        why = p.key + ": expected a number, got \"" + p.value + "\"";
        return false;
    }
    if (v < lo || v > hi) {
        why = p.key + ": " + p.value + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi);
        return false;
    }
    out = v;
    return true;
}

}  // namespace

bool applyToneParam(ToneParams& t, const Param& p, std::string& why) {
    const std::string& k = p.key;
    if (k == "wave") {
        static const std::pair<const char*, Wave> waves[] = {
            {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"sine", Wave::Sine},
            {"saw", Wave::Saw},       {"noise", Wave::Noise}};
        for (const auto& [name, w] : waves)
            if (p.value == name) {
                t.wave = w;
                return true;
            }
        why = "wave: expected square, triangle, sine, saw or noise, got \"" + p.value + "\"";
        return false;
    }
    if (k == "arpeggio") {
        // A new line replaces the earlier steps instead of adding to them.
        t.arpeggio.clear();
        for (const auto& w : splitWords(p.value)) {
            double v;
            if (!parseNumber(w, v) || v < -48 || v > 48) {
                why = "arpeggio: expected semitone steps such as \"0 4 7\", got \"" + p.value + "\"";
                return false;
            }
            t.arpeggio.push_back(v);
        }
        return true;
    }
    if (k == "steps") {
        double v;
        if (!number(p, v, 0, 256, why)) return false;
        // Drops any fraction, so 7.9 gives 7 levels. Both 0 and 1 leave the triangle smooth, since
        // renderTone quantises only above 1.
        t.steps = static_cast<int>(v);
        return true;
    }
    struct Range {
        const char* key;
        double ToneParams::*field;
        double lo, hi;
    };
    // Fields that renderTone or the envelope divides by have a lower bound above zero. The -1
    // defaults lie outside their ranges, so "stays" or "no slide" is chosen by leaving the key
    // out.
    static const Range ranges[] = {
        {"duty", &ToneParams::duty, 0.01, 0.99},
        {"duty_end", &ToneParams::dutyEnd, 0.01, 0.99},
        {"pitch", &ToneParams::pitch, 10, 40000},
        {"pitch_end", &ToneParams::pitchEnd, 10, 40000},
        {"slide", &ToneParams::slide, 0.001, 10},
        {"vibrato_depth", &ToneParams::vibratoDepth, 0, 12},
        {"vibrato_rate", &ToneParams::vibratoRate, 0.1, 40},
        {"vibrato_delay", &ToneParams::vibratoDelay, 0, 10},
        {"arpeggio_step", &ToneParams::arpeggioStep, 0.005, 2},
        {"noise", &ToneParams::noise, 0, 1},
        {"attack", &ToneParams::attack, 0.001, 5},
        {"decay", &ToneParams::decay, 0.001, 5},
        {"sustain", &ToneParams::sustain, 0, 1},
        {"hold", &ToneParams::hold, 0, 10},
        {"release", &ToneParams::release, 0.002, 10},
        {"lowpass", &ToneParams::lowpass, 20, 20000},
        {"lowpass_end", &ToneParams::lowpassEnd, 20, 20000},
        {"resonance", &ToneParams::resonance, 0.1, 20},
        {"highpass", &ToneParams::highpass, 10, 20000},
        {"volume", &ToneParams::volume, 0, 1},
        {"delay", &ToneParams::delay, 0, 10},
        {"gate", &ToneParams::gate, 0.05, 1},
    };
    for (const auto& r : ranges)
        if (k == r.key) return number(p, t.*(r.field), r.lo, r.hi, why);
    why = "unknown key \"" + k + "\"";
    return false;
}

std::vector<float> renderTone(const ToneParams& p, double pitch, double held, int rate, std::uint32_t seed) {
    double total = p.length(held);
    auto count = static_cast<std::size_t>(std::llround(total * rate));
    std::vector<float> out(count);
    if (count == 0) return out;

    // The slide keeps its interval, not its end frequency: a voice going from 440 to 220 Hz,
    // played at 880, ends at 440.
    double pitchEnd = p.pitchEnd > 0 ? p.pitchEnd * (pitch / p.pitch) : pitch;
    double slide = p.slide > 0 ? p.slide : total;
    double dutyEnd = p.dutyEnd > 0 ? p.dutyEnd : p.duty;
    double cutoffEnd = p.lowpassEnd > 0 ? p.lowpassEnd : p.lowpass;
    Biquad low, high;
    if (p.highpass > 0) high.set(false, p.highpass, 0.707, rate);

    double phase = 0;
    // Neither register may start at zero, because shifts and xors would keep it there for good.
    // `seed` reaches only the white noise; the shift register starts the same for every tone.
    std::uint32_t lfsr = 0x7fff, white = seed ? seed : 0x9e3779b9u;
    double noiseOut = 1;
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        double progress = t / total;
        // Equal times give equal intervals: halfway from 440 to 220 Hz the pitch is about 311, not
        // 330. The min holds the end pitch once the slide is over.
        double f = pitch * std::pow(pitchEnd / pitch, std::min(t / slide, 1.0));
        double semis = 0;
        if (!p.arpeggio.empty())
            semis += p.arpeggio[static_cast<std::size_t>(t / p.arpeggioStep) % p.arpeggio.size()];
        if (p.vibratoDepth > 0 && t > p.vibratoDelay)
            semis += p.vibratoDepth * std::sin(kTwoPi * p.vibratoRate * (t - p.vibratoDelay));
        if (semis != 0) f *= std::exp2(semis / 12);
        // Only the edge smoothing uses this capped step; the phase itself advances by the full f /
        // rate.
        double dt = std::min(f / rate, 0.5);

        double v = 0;
        switch (p.wave) {
            case Wave::Square: {
                // At duty 0.25 the plain wave averages -0.5, so once that is removed its levels
                // are 1.5 and -0.5.
                double duty = p.duty + (dutyEnd - p.duty) * progress;
                v = phase < duty ? 1 : -1;
                v += polyBlep(phase, dt);
                // Shifts the phase so that the falling edge at `duty` lands on 0; it is subtracted
                // because this jump goes down.
                v -= polyBlep(std::fmod(phase + 1 - duty, 1.0), dt);
                // A narrow pulse sits off centre; take its average out, as a chip's output does.
                v -= 2 * duty - 1;
                break;
            }
            case Wave::Triangle:
                v = 1 - 4 * std::abs(phase - 0.5);
                // Rounds to evenly spaced levels that include -1 and 1: with 5 steps, 0.3 becomes
                // 2.6, rounds to 3 and comes out as 0.5.
                if (p.steps > 1) v = std::round((v + 1) / 2 * (p.steps - 1)) / (p.steps - 1) * 2 - 1;
                break;
            case Wave::Sine:
                v = std::sin(kTwoPi * phase);
                break;
            case Wave::Saw:
                v = 2 * phase - 1 - polyBlep(phase, dt);
                break;
            case Wave::Noise:
                v = noiseOut;
                break;
        }
        if (p.wave == Wave::Noise) {
            // A 15-bit shift register clocked at the pitch: the grainy noise of old sound chips.
            double ticks = phase + f / rate;
            // One register step per whole cycle: at 11025 Hz and a rate of 44100 the output
            // changes at most every fourth sample. The limit of 64 bounds the work per sample, and
            // the floor below drops whatever is left.
            for (int n = 0; ticks >= 1 && n < 64; ++n, ticks -= 1) {
                std::uint32_t bit = (lfsr ^ (lfsr >> 1)) & 1u;
                lfsr = (lfsr >> 1) | (bit << 14);
                noiseOut = (lfsr & 1u) ? 1.0 : -1.0;
            }
            phase = ticks - std::floor(ticks);
        } else {
            phase += f / rate;
            phase -= std::floor(phase);
        }
        if (p.noise > 0) {
            white ^= white << 13;
            white ^= white >> 17;
            white ^= white << 5;
            double w = static_cast<double>(white) / 2147483648.0 - 1.0;
            v = v * (1 - p.noise) + w * p.noise;
        }
        if (p.lowpass > 0) {
            // Retuning every 16 samples saves most of the trigonometry, and i = 0 sets the filter
            // before its first use. The sweep is exponential: from 4000 to 1000 Hz it passes 2000
            // halfway.
            if (i % 16 == 0) low.set(true, p.lowpass * std::pow(cutoffEnd / p.lowpass, progress), p.resonance, rate);
            v = low.run(v);
        }
        if (p.highpass > 0) v = high.run(v);
        // The envelope comes after the filters, so their ringing fades out with the tone too.
        out[i] = static_cast<float>(v * envelope(p, t, held) * p.volume);
    }
    return out;
}

}  // namespace sound
