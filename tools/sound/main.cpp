// pocket-sound: makes the game's sound effects and music loops from their text files.
//   pocket-sound effect IN.sfx OUT.wav [--stats]
//   pocket-sound music IN.pattern OUT.ogg|OUT.wav [--stats]
//   pocket-sound stats FILE.wav|FILE.raw  (raw: 16-bit stereo at 44.1 kHz, as the game's
//                                           mix capture writes it)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "EffectSynth.h"
#include "Sequencer.h"
#include "SoundReader.h"
#include "SoundStats.h"
#include "SoundWriter.h"

namespace {

// Exit code 2 marks a wrong command line; failures in reading, parsing, encoding or writing return
// 1.
int usage() {
    std::fprintf(stderr,
                 "usage: pocket-sound effect IN.sfx OUT.wav [--stats]\n"
                 "       pocket-sound music IN.pattern OUT.ogg|OUT.wav [--stats]\n"
                 "       pocket-sound stats FILE.wav|FILE.raw\n");
    return 2;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test must come first, as the unsigned subtraction would wrap for a name shorter
    // than the suffix. Case counts: "A.WAV" does not end in ".wav".
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Peak, loudness and clipped samples of a finished sound, over all its channels.
int printStats(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "pocket-sound: cannot read %s\n", path.c_str());
        return 1;
    }
    std::stringstream bytes;
    bytes << file.rdbuf();
    sound::Pcm pcm;
    std::string error;
    // Any name without .wav is read as raw samples, whatever it holds.
    if (!sound::readPcm16(bytes.str(), endsWith(path, ".wav"), pcm, error)) {
        std::fprintf(stderr, "pocket-sound: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    // The samples of all channels are measured as one run, so the rate is multiplied to match: one
    // second of 44.1 kHz stereo is 88200 values.
    std::printf("%s: %d channel%s, %s\n", path.c_str(), pcm.channels, pcm.channels == 1 ? "" : "s",
                sound::measure(pcm.samples, pcm.sampleRate * pcm.channels).describe().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Handled first because it takes one file only and would fail the argument count below.
    if (argc == 3 && std::string(argv[1]) == "stats") return printStats(argv[2]);
    if (argc < 4 || argc > 5) return usage();
    std::string mode = argv[1], in = argv[2], out = argv[3];
    bool stats = argc == 5 && std::string(argv[4]) == "--stats";
    if (argc == 5 && !stats) return usage();

    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "pocket-sound: cannot read %s\n", in.c_str());
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();

    std::string error;
    std::vector<float> samples;
    int rate = 0;
    if (mode == "effect") {
        sound::Effect effect;
        if (!sound::parseEffect(text.str(), in, effect, error)) {
            std::fprintf(stderr, "pocket-sound: %s\n", error.c_str());
            return 1;
        }
        samples = sound::renderEffect(effect);
        rate = effect.sampleRate;
    } else if (mode == "music") {
        sound::Song song;
        if (!sound::parseSong(text.str(), in, song, error)) {
            std::fprintf(stderr, "pocket-sound: %s\n", error.c_str());
            return 1;
        }
        samples = sound::renderSong(song);
        rate = song.sampleRate;
    } else {
        return usage();
    }

    std::string bytes;
    // The suffix alone picks the format, so effects can be written as .ogg and music as .wav.
    if (endsWith(out, ".wav")) {
        bytes = sound::encodeWav(samples, rate);
    } else if (endsWith(out, ".ogg")) {
        unsigned seed = 0;
        // Hashes the input path as typed, not the contents: "ab" gives 97 * 31 + 98 = 3105. The
        // cast gives the same seed whether char is signed or not, and unsigned overflow simply
        // wraps.
        for (char c : in) seed = seed * 31 + static_cast<unsigned char>(c);
        bytes = sound::encodeOggVorbis(samples, rate, 0.4f, seed);
        // An empty result is how the encoder reports failure; it fills in no message.
        if (bytes.empty()) {
            std::fprintf(stderr, "pocket-sound: the Vorbis encoder refused %d Hz mono\n", rate);
            return 1;
        }
    } else {
        std::fprintf(stderr, "pocket-sound: %s: the output must end in .wav or .ogg\n", out.c_str());
        return 1;
    }
    // Reached only with a fully encoded sound, so a parse or encoder error leaves an existing
    // output file untouched.
    if (!sound::writeFile(out, bytes, error)) {
        std::fprintf(stderr, "pocket-sound: %s\n", error.c_str());
        return 1;
    }
    // Measures the rendered samples before encoding, so for .ogg the figures leave out what
    // compression changes. The sound is mono, so the rate needs no channel factor.
    if (stats) std::printf("%s: %s\n", out.c_str(), sound::measure(samples, rate).describe().c_str());
    return 0;
}
