#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Tone.h"

namespace sound {

// A chiptune loop: a few monophonic voices (a square lead, a triangle bass, noise drums)
// playing patterns of steps in the order of the song.
struct Song {
    struct Voice {
        std::string name;
        ToneParams tone;
        bool drums = false;  // plays the kit: k kick, s snare, h hat, o open hat
    };
    struct Pattern {
        std::string name;
        int steps = 0;
        // One token per step for each voice (by index in `voices`); an empty list rests.
        std::vector<std::vector<std::string>> tokens;
    };

    int sampleRate = 44100;
    double tempo = 120;    // beats per minute
    int stepsPerBeat = 4;  // 4: a step is a sixteenth note
    double peak = 0.8;
    std::vector<Voice> voices;
    std::vector<Pattern> patterns;
    std::vector<int> order;  // pattern indices, played in turn, then the loop starts again

    int totalSteps() const;
    double stepSeconds() const { return 60.0 / (tempo * stepsPerBeat); }
    // The loop's length in samples: every step of every pattern in the order.
    std::size_t loopSamples() const;
};

// Reads a pattern file (see assets/sounds/README.md). False with "file:line: why".
bool parseSong(std::string_view text, const std::string& label, Song& out, std::string& error);
// Exactly loopSamples() mono samples. Notes still ringing at the end carry over into the
// beginning, so the loop plays on without a seam.
std::vector<float> renderSong(const Song& song);

// "A4" -> 69 (MIDI note number); sharps "C#4" and flats "Db4". -1 when not a note.
int noteNumber(std::string_view token);

}  // namespace sound
