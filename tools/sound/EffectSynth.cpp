/*
 * Turns the text of an effect into a list of voices and mixes them down to one mono buffer.
 * parseEffect fills an Effect from ParamFile sections and accepts it only with at least one voice
 * and a length of at most 10 s. renderEffect sizes its buffer from Effect::length, adds each voice
 * in at its delay and hands the sum to normalise. The voices are summed without a limit, so that
 * last step is what brings the mix to the wanted level.
 */
#include "EffectSynth.h"

#include <algorithm>
#include <cmath>

#include "ParamFile.h"

namespace sound {

double Effect::length() const {
    double end = 0;
    for (const auto& v : voices) end = std::max(end, v.delay + v.length(v.effectHeld()));
    return end;
}

bool parseEffect(std::string_view text, const std::string& label, Effect& out, std::string& error) {
    ParamFile file;
    if (!file.parse(text, label, error)) return false;
    // Cleared only once the text has parsed, so a syntax error leaves the caller's effect as it
    // was; a failure further down leaves it partly filled.
    out = {};
    for (const auto& section : file.sections()) {
        if (section.kind.empty()) {
            for (const auto& p : section.params) {
                double v;
                if (p.key == "sample_rate" && parseNumber(p.value, v) && v >= 8000 && v <= 96000) {
                    out.sampleRate = static_cast<int>(v);
                } else if (p.key == "peak" && parseNumber(p.value, v) && v > 0 && v <= 1) {
                    out.peak = v;
                } else {
                    error = file.where(p.line, p.key == "sample_rate" ? "sample_rate: expected 8000 .. 96000"
                                               : p.key == "peak"      ? "peak: expected a number above 0, at most 1"
                                                                      : "unknown key \"" + p.key +
                                                                            "\" before the first [voice]");
                    return false;
                }
            }
            continue;
        }
        if (section.kind != "voice") {
            error = file.where(section.line, "unknown section [" + section.kind + "] (an effect has [voice] sections)");
            return false;
        }
        ToneParams tone;
        for (const auto& p : section.params) {
            std::string why;
            // The key is applied before the gate check, so a gate line that applyToneParam accepts
            // is still turned down here.
            if (!applyToneParam(tone, p, why)) {
                error = file.where(p.line, why);
                return false;
            }
            if (p.key == "gate") {
                error = file.where(p.line, "gate is for music voices; an effect voice is held for attack + decay + hold");
                return false;
            }
        }
        out.voices.push_back(tone);
    }
    if (out.voices.empty()) {
        error = label + ": no [voice] section, so there is nothing to hear";
        return false;
    }
    if (out.length() > 10) {
        error = label + ": the effect lasts " + std::to_string(out.length()) + " s, more than 10 s";
        return false;
    }
    return true;
}

void normalise(std::vector<float>& samples, double peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // Leaves near-silence alone, as dividing by a loudest sample of 0 would fill the buffer with
    // infinities or NaNs. Otherwise peak 0.8 and a loudest sample of 1.6 give a gain of 0.5.
    if (loudest <= 1e-9f) return;
    float gain = static_cast<float>(peak) / loudest;
    for (float& s : samples) s *= gain;
}

std::vector<float> renderEffect(const Effect& effect) {
    auto count = static_cast<std::size_t>(std::llround(effect.length() * effect.sampleRate));
    std::vector<float> mix(count, 0.0f);
    std::uint32_t seed = 12345;
    for (const auto& voice : effect.voices) {
        auto start = static_cast<std::size_t>(std::llround(voice.delay * effect.sampleRate));
        // The seed starts from a constant and moves on per voice (20264, then 28183), so voices
        // differ from each other but get the same seeds on every render.
        auto tone = renderTone(voice, voice.pitch, voice.effectHeld(), effect.sampleRate, seed += 7919);
        // Start and count are rounded separately, so a tone can reach past the buffer; the bound
        // drops the excess.
        for (std::size_t i = 0; i < tone.size() && start + i < count; ++i) mix[start + i] += tone[i];
    }
    normalise(mix, effect.peak);
    return mix;
}

}  // namespace sound
