/*
 * Decodes 16-bit little-endian sound into floats, either from raw bytes or from a WAV file. For
 * WAV, readPcm16 walks the chunks in file order, takes the layout from "fmt ", and returns at the
 * first "data" chunk after it. The byte helpers do no bounds checks, so the callers test sizes
 * before reading.
 */
#include "SoundReader.h"

#include <cstdint>

namespace sound {

namespace {

std::uint32_t get16(std::string_view b, std::size_t at) {
    // Going through unsigned char stops bytes from 0x80 up from being sign-extended and spoiling
    // the other bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t get32(std::string_view b, std::size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }

void appendSamples(std::string_view data, std::vector<float>& out) {
    out.reserve(out.size() + data.size() / 2);
    // An odd last byte is ignored. The int16 cast restores the sign: 0x8000 becomes -1.0, while
    // 0x7fff becomes 0.99997.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        out.push_back(static_cast<float>(static_cast<std::int16_t>(get16(data, i))) / 32768.0f);
}

}  // namespace

bool readPcm16(std::string_view bytes, bool wav, Pcm& out, std::string& error) {
    out = {};
    if (!wav) {
        out.sampleRate = 44100;
        out.channels = 2;
        appendSamples(bytes, out.samples);
        return true;
    }
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string_view id = bytes.substr(at, 4);
        std::size_t size = get32(bytes, at + 4);
        std::size_t body = at + 8;
        // A chunk that claims more than is left is cut to the end of the file, so a truncated
        // recording still yields its samples and the reads below stay in range.
        if (size > bytes.size() - body) size = bytes.size() - body;
        if (id == "fmt " && size >= 16) {
            if (get16(bytes, body) != 1 || get16(bytes, body + 14) != 16) {
                error = "only 16-bit PCM WAV files can be measured";
                return false;
            }
            out.channels = static_cast<int>(get16(bytes, body + 2));
            out.sampleRate = static_cast<int>(get32(bytes, body + 4));
            haveFormat = true;
        } else if (id == "data") {
            // Without a format the samples can't be interpreted, so the search ends and the error
            // below says so.
            if (!haveFormat) break;
            appendSamples(bytes.substr(body, size), out.samples);
            return out.channels > 0 && out.sampleRate > 0 ? true : (error = "a WAV file without channels", false);
        }
        // RIFF pads chunks to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    error = haveFormat ? "a WAV file without sound data" : "a WAV file without a format";
    return false;
}

}  // namespace sound
