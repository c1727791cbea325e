/*
 * Reads a pattern text into a Song and renders that Song as a mono loop. parseSong gives voices
 * and patterns an index as they appear, so a pattern can name only voices already read, while the
 * order is resolved after the last section and may stand above the patterns it names. renderSong
 * takes one voice at a time, lays its tokens end to end along the order, renders each note or drum
 * hit and adds it to a shared buffer. Positions wrap at the end of that buffer, and normalise then
 * sets the level of the finished mix.
 */
#include "Sequencer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "EffectSynth.h"
#include "ParamFile.h"

namespace sound {

namespace {

bool isDrum(std::string_view t) { return t == "k" || t == "s" || t == "h" || t == "o"; }

// The drum kit, made from noise and falling sine sweeps like the noise channel of a chip.
std::vector<float> renderDrum(char kind, int rate) {
    // Adds one tone on top of what is already there, growing the buffer when the new layer is
    // longer. The seed is constant, so a drum comes out with the same noise each time it is
    // rendered.
    auto layer = [rate](std::vector<float>& into, ToneParams t) {
        auto s = renderTone(t, t.pitch, t.effectHeld(), rate, 777);
        if (s.size() > into.size()) into.resize(s.size(), 0.0f);
        for (std::size_t i = 0; i < s.size(); ++i) into[i] += s[i];
    };
    std::vector<float> out;
    // Common start for the whole kit; each case sets its own wave, pitch and decay, and the second
    // layers are copies that inherit whatever they don't override.
    ToneParams t;
    t.attack = 0.001;
    t.sustain = 0;
    t.hold = 0;
    switch (kind) {
        case 'k': {
            t.wave = Wave::Sine;
            t.pitch = 150;
            t.pitchEnd = 42;
            t.slide = 0.09;
            t.decay = 0.16;
            t.release = 0.03;
            layer(out, t);
            ToneParams click = t;
            click.wave = Wave::Noise;
            click.pitch = 12000;
            // Replaces the 42 copied from the kick's sweep, which is not meant for the noise
            // layer.
            click.pitchEnd = -1;
            click.decay = 0.008;
            click.release = 0.004;
            click.volume = 0.3;
            layer(out, click);
            break;
        }
        case 's': {
            t.wave = Wave::Noise;
            t.pitch = 9000;
            t.lowpass = 8000;
            t.highpass = 900;
            t.decay = 0.12;
            t.release = 0.04;
            t.volume = 0.8;
            layer(out, t);
            ToneParams body = t;
            body.wave = Wave::Triangle;
            body.pitch = 190;
            body.pitchEnd = 140;
            // The copy carries the noise layer's filter settings, so both are set back to 0 for
            // the triangle.
            body.lowpass = 0;
            body.highpass = 0;
            body.decay = 0.05;
            body.volume = 0.5;
            layer(out, body);
            break;
        }
        default: {
            t.wave = Wave::Noise;
            t.pitch = 30000;
            t.highpass = 6500;
            // The two hats share this case and differ only in length: 'o' decays over 0.18 s, 'h'
            // over 0.035 s.
            t.decay = kind == 'o' ? 0.18 : 0.035;
            t.release = kind == 'o' ? 0.06 : 0.01;
            t.volume = 0.45;
            layer(out, t);
            break;
        }
    }
    return out;
}

bool readNumber(const ParamFile& f, const Param& p, double lo, double hi, double& out, std::string& error) {
    double v;
    // Both bounds are allowed. The message below prints them cut to whole numbers, so a fractional
    // bound would be reported wrongly. parseNumber has already refused NaN, which would slip
    // through these comparisons.
    if (!parseNumber(p.value, v) || v < lo || v > hi) {
        error = f.where(p.line, p.key + ": expected a number from " + std::to_string(static_cast<int>(lo)) + " to " +
                                    std::to_string(static_cast<int>(hi)) + ", got \"" + p.value + "\"");
        return false;
    }
    out = v;
    return true;
}

}  // namespace

int noteNumber(std::string_view t) {
    if (t.size() < 2 || t.size() > 3) return -1;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = t[0];
    if (letter < 'A' || letter > 'G') return -1;
    int n = base[letter - 'A'];
    std::size_t i = 1;
    if (t[i] == '#') {
        ++n;
        ++i;
    } else if (t[i] == 'b') {
        --n;
        ++i;
    }
    // Exactly one character, the octave digit, must be left. For "C#" i is 2 and the length test
    // fails first, so t[2] is not read.
    if (i + 1 != t.size() || t[i] < '0' || t[i] > '8') return -1;
    // The +1 puts C0 at 12. "F#3" gives 5 + 1 + 4 * 12 = 54 and "Bb5" gives 11 - 1 + 6 * 12 = 82.
    // The lowest result is 11 for "Cb0", so a note can't be mistaken for the -1 of a failure.
    return n + (t[i] - '0' + 1) * 12;
}

int Song::totalSteps() const {
    int n = 0;
    for (int p : order) n += patterns[static_cast<std::size_t>(p)].steps;
    return n;
}

std::size_t Song::loopSamples() const {
    // Rounded once for the whole loop, not per step. 16 steps at tempo 120 with 4 steps per beat
    // last 2 s, which is 88200 samples at 44100.
    return static_cast<std::size_t>(std::llround(totalSteps() * stepSeconds() * sampleRate));
}

bool parseSong(std::string_view text, const std::string& label, Song& out, std::string& error) {
    ParamFile f;
    if (!f.parse(text, label, error)) return false;
    out = {};
    std::map<std::string, int> voiceIndex, patternIndex;
    // Names are kept with their line, so one that matches no pattern can be reported where it was
    // written.
    std::vector<std::pair<std::string, int>> orderNames;
    for (const auto& s : f.sections()) {
        if (s.kind.empty()) {
            for (const auto& p : s.params) {
                double v;
                if (p.key == "tempo") {
                    if (!readNumber(f, p, 30, 300, out.tempo, error)) return false;
                } else if (p.key == "steps_per_beat") {
                    if (!readNumber(f, p, 1, 16, v, error)) return false;
                    out.stepsPerBeat = static_cast<int>(v);
                } else if (p.key == "sample_rate") {
                    if (!readNumber(f, p, 8000, 96000, v, error)) return false;
                    out.sampleRate = static_cast<int>(v);
                } else if (p.key == "peak") {
                    if (!readNumber(f, p, 0, 1, out.peak, error)) return false;
                } else {
                    error = f.where(p.line, "unknown key \"" + p.key + "\" (tempo, steps_per_beat, sample_rate, peak)");
                    return false;
                }
            }
        } else if (s.kind == "voice") {
            if (s.name.empty() || voiceIndex.count(s.name)) {
                error = f.where(s.line, s.name.empty() ? "a voice needs a name: [voice lead]"
                                                       : "voice \"" + s.name + "\" is defined twice");
                return false;
            }
            Song::Voice voice;
            voice.name = s.name;
            for (const auto& p : s.params) {
                // "drums" is caught before applyToneParam sees it, as it selects the kit and not a
                // wave. Other tone keys of a drum voice are still checked, but rendering uses only
                // its volume.
                if (p.key == "wave" && p.value == "drums") {
                    voice.drums = true;
                    continue;
                }
                std::string why;
                if (!applyToneParam(voice.tone, p, why)) {
                    error = f.where(p.line, why);
                    return false;
                }
            }
            // The size before the push is the index the voice is about to get.
            voiceIndex[s.name] = static_cast<int>(out.voices.size());
            out.voices.push_back(std::move(voice));
        } else if (s.kind == "pattern") {
            if (s.name.empty() || patternIndex.count(s.name)) {
                error = f.where(s.line, s.name.empty() ? "a pattern needs a name: [pattern verse]"
                                                       : "pattern \"" + s.name + "\" is defined twice");
                return false;
            }
            Song::Pattern pat;
            pat.name = s.name;
            pat.tokens.resize(out.voices.size());
            // Line on which each voice first appears in this pattern, for the length error below.
            // 0 means not seen yet, which works because line numbers start at 1.
            std::vector<int> firstLine(out.voices.size(), 0);
            for (const auto& p : s.params) {
                auto it = voiceIndex.find(p.key);
                if (it == voiceIndex.end()) {
                    error = f.where(p.line, "no voice \"" + p.key + "\" (voices come before the patterns that use them)");
                    return false;
                }
                const Song::Voice& voice = out.voices[static_cast<std::size_t>(it->second)];
                auto& steps = pat.tokens[static_cast<std::size_t>(it->second)];
                if (!firstLine[static_cast<std::size_t>(it->second)]) firstLine[static_cast<std::size_t>(it->second)] = p.line;
                for (const auto& w : splitWords(p.value)) {
                    // Bar lines are for the reader's eye and take no step: "C4 . | E4 ." is four
                    // steps.
                    if (w == "|") continue;
                    bool ok = w == "." || w == "-" || (voice.drums ? isDrum(w) : noteNumber(w) >= 0);
                    if (!ok) {
                        error = f.where(p.line, "\"" + w + "\" is not " +
                                                    (voice.drums ? "a drum (k, s, h, o), '.' or '-'"
                                                                 : "a note (C4, F#3, Bb5), '.' (hold) or '-' (rest)"));
                        return false;
                    }
                    // Appending lets a voice spread its steps over several lines of the same
                    // pattern.
                    steps.push_back(w);
                }
            }
            for (std::size_t v = 0; v < pat.tokens.size(); ++v) {
                // A voice without steps rests and is not compared. The first voice that has steps
                // sets the pattern's length, and the others must match it.
                if (pat.tokens[v].empty()) continue;
                int n = static_cast<int>(pat.tokens[v].size());
                if (pat.steps == 0) {
                    pat.steps = n;
                } else if (n != pat.steps) {
                    error = f.where(firstLine[v], "voice \"" + out.voices[v].name + "\" has " + std::to_string(n) +
                                                      " steps in pattern \"" + pat.name + "\", the others have " +
                                                      std::to_string(pat.steps));
                    return false;
                }
            }
            if (pat.steps == 0) {
                error = f.where(s.line, "pattern \"" + pat.name + "\" has no steps");
                return false;
            }
            patternIndex[pat.name] = static_cast<int>(out.patterns.size());
            out.patterns.push_back(std::move(pat));
        } else if (s.kind == "song") {
            for (const auto& p : s.params) {
                if (p.key != "order") {
                    error = f.where(p.line, "unknown key \"" + p.key + "\" in [song] (only order)");
                    return false;
                }
                // Several order lines join into one list, and a name may come up more than once.
                for (const auto& w : splitWords(p.value)) orderNames.emplace_back(w, p.line);
            }
        } else {
            error = f.where(s.line, "unknown section [" + s.kind + "] (voice, pattern or song)");
            return false;
        }
    }
    for (const auto& [name, line] : orderNames) {
        auto it = patternIndex.find(name);
        if (it == patternIndex.end()) {
            error = f.where(line, "the order names pattern \"" + name + "\", which is not defined");
            return false;
        }
        out.order.push_back(it->second);
    }
    if (out.order.empty()) {
        error = label + ": no [song] order, so there is nothing to play";
        return false;
    }
    return true;
}

std::vector<float> renderSong(const Song& song) {
    const std::size_t total = song.loopSamples();
    std::vector<float> mix(total, 0.0f);
    // Also keeps the modulo by total further down from dividing by zero.
    if (total == 0) return mix;
    const double stepSamples = song.stepSeconds() * song.sampleRate;
    // Multiplies the exact step length and then rounds, so errors don't add up along the song. At
    // tempo 130, 4 steps per beat and 44100, a step is 5088.46 samples: step 2 starts at 10177,
    // where two rounded steps would give 10176.
    auto stepStart = [&](int step) { return static_cast<std::size_t>(std::llround(step * stepSamples)); };
    // 4 ms, or 176 samples at 44100.
    const auto fade = static_cast<std::size_t>(0.004 * song.sampleRate);

    // Rendered drums by letter, shared by all drum voices. They stay at kit volume because each
    // voice scales its own copy.
    std::map<char, std::vector<float>> kit;
    std::uint32_t seed = 99;
    for (std::size_t v = 0; v < song.voices.size(); ++v) {
        const Song::Voice& voice = song.voices[v];
        // The voice's steps over the whole song; a pattern that leaves it out rests it.
        std::vector<std::string> steps;
        for (int p : song.order) {
            const auto& pat = song.patterns[static_cast<std::size_t>(p)];
            const auto& t = pat.tokens[v];
            if (t.empty())
                steps.insert(steps.end(), static_cast<std::size_t>(pat.steps), "-");
            else
                steps.insert(steps.end(), t.begin(), t.end());
        }
        const int n = static_cast<int>(steps.size());
        for (int i = 0; i < n; ++i) {
            const std::string& tok = steps[static_cast<std::size_t>(i)];
            // Only notes and hits start a sound. A '.' that follows a rest, or opens the song, has
            // nothing to hold and stays silent.
            if (tok == "." || tok == "-") continue;
            // Counts the note's own step and the '.' steps right after it. "C4 . - E4" holds C4
            // for 2 steps, but `next` also skips the rest and lands on E4, so the release may ring
            // through the '-' until E4 starts.
            int held = 1;
            while (i + held < n && steps[static_cast<std::size_t>(i + held)] == ".") ++held;
            // A voice plays one sound at a time: the next note or hit cuts this one short.
            int next = i + 1;
            while (next < n && (steps[static_cast<std::size_t>(next)] == "." || steps[static_cast<std::size_t>(next)] == "-")) ++next;
            std::vector<float> sound;
            if (voice.drums) {
                auto& cached = kit[tok[0]];
                if (cached.empty()) cached = renderDrum(tok[0], song.sampleRate);
                sound = cached;
                for (float& s : sound) s *= static_cast<float>(voice.tone.volume);
            } else {
                // Equal temperament around A4: note 69 gives 440 Hz, and 12 notes higher, 81,
                // gives 880 Hz.
                double freq = 440.0 * std::exp2((noteNumber(tok) - 69) / 12.0);
                sound = renderTone(voice.tone, freq, held * song.stepSeconds() * voice.tone.gate, song.sampleRate,
                                   seed += 31);
            }
            std::size_t start = stepStart(i);
            std::size_t limit = sound.size();
            // With no later note in the voice, next equals n and the sound keeps its full length,
            // running over the loop's end if need be.
            if (next < n) limit = std::min(limit, stepStart(next) - start);
            for (std::size_t j = 0; j < limit; ++j) {
                float s = sound[j];
                // Only a sound that gets cut is faded, since stopping it at full level would
                // click. With limit 5000 and fade 176, the factor drops from 175/176 at sample
                // 4825 to 1/176 at sample 4999.
                if (limit < sound.size() && j + fade > limit) s *= static_cast<float>(limit - j) / static_cast<float>(fade);
                // The wrap puts a tail that passes the end onto the start of the loop, where it is
                // heard when the loop comes round again.
                mix[(start + j) % total] += s;
            }
        }
    }
    // Has to follow the last voice, because wrapped tails and overlapping voices can raise the
    // loudest sample.
    normalise(mix, song.peak);
    return mix;
}

}  // namespace sound
