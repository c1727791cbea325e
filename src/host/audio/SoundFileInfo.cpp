/*
 * Works out the format, channel count, sample rate and length of a sound in memory from its
 * container, without decoding any audio. The first four bytes choose the WAV or the Ogg reader.
 * The WAV reader walks the chunks and divides the data size by the frame size; the Ogg reader
 * takes the codec from the first page and the length from a page near the end. On failure `info`
 * may be left partly filled, so only a true result makes it usable.
 */
#include "host/audio/SoundFileInfo.h"

#include <cstring>

namespace host {

namespace {

// Each byte passes through unsigned char, or values from 0x80 up would be sign-extended and spoil
// the sum: bytes 44 AC must give 0xAC44, which is 44100. These helpers check no bounds; the
// callers do that first.
std::uint32_t le16(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8;
}
std::uint32_t le32(const char* p) { return le16(p) | le16(p + 2) << 16; }
std::uint64_t le64(const char* p) { return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32; }

bool inspectWav(std::string_view b, SoundFileInfo& info, std::string& error) {
    if (b.size() < 12 || b.substr(8, 4) != "WAVE") {
        error = "not a WAV file (RIFF without WAVE)";
        return false;
    }
    bool haveFormat = false;
    std::uint32_t blockAlign = 0;
    // The chunks start after the 12 bytes of RIFF id, size and "WAVE".
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        std::string_view id = b.substr(pos, 4);
        // Held in 64 bits, so that adding a size near 4 GB to `body` in the checks below does not
        // wrap.
        std::uint64_t size = le32(b.data() + pos + 4);
        std::size_t body = pos + 8;
        if (id == "fmt ") {
            // The fields read below take up 16 bytes; the sub-format at offset 24 is touched only
            // when the chunk has at least 26.
            if (size < 16 || body + size > b.size()) {
                error = "WAV format chunk is cut short";
                return false;
            }
            const char* f = b.data() + body;
            std::uint32_t tag = le16(f);
            info.channels = static_cast<int>(le16(f + 2));
            info.sampleRate = static_cast<int>(le32(f + 4));
            blockAlign = le16(f + 12);
            std::uint32_t bits = le16(f + 14);
            if (tag == 0xFFFE && size >= 26) tag = le16(f + 24);  // the sub-format of an extensible header
            if (tag != 1 && tag != 3) {
                error = "WAV encoding " + std::to_string(tag) + " is not supported (only PCM and float)";
                return false;
            }
            // The frame size must agree with the other fields: 2 channels of 16 bits need a
            // blockAlign of 4. This also guarantees that blockAlign is not zero when the data size
            // is divided by it. A rate too large for int turns negative and fails the lower bound.
            if (info.channels < 1 || info.channels > 8 || info.sampleRate < 1000 || info.sampleRate > 384000 ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
                blockAlign != static_cast<std::uint32_t>(info.channels) * bits / 8) {
                error = "WAV format chunk has impossible values (" + std::to_string(info.channels) + " channels, " +
                        std::to_string(info.sampleRate) + " Hz, " + std::to_string(bits) + " bits)";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The length needs blockAlign, so the format chunk has to come first.
            if (!haveFormat) {
                error = "WAV data comes before its format chunk";
                return false;
            }
            if (body + size > b.size()) {
                error = "WAV data runs past the end of the file (cut short?)";
                return false;
            }
            info.format = SoundFormat::Wav;
            // An incomplete frame at the end is dropped: 10 bytes at 4 per frame count as 2
            // frames.
            info.frames = static_cast<std::int64_t>(size / blockAlign);
            return true;
        }
        pos = body + size + (size & 1);  // chunks are padded to an even length
    }
    error = haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk";
    return false;
}

// One page's header values; bodyStart is an offset into the whole file, not into the page.
struct OggPage {
    std::uint64_t granule = 0;
    std::uint32_t serial = 0;
    std::size_t bodyStart = 0;
    std::size_t bodySize = 0;
};

// Reads the page header at `pos`: 27 fixed bytes, then one size byte per segment, whose sum is the
// body size. Segments of 255, 255 and 10 give a body of 520 bytes starting at pos + 30. Returns
// false when the body runs past the buffer, although `page` is filled by then; the backward scan
// relies on this to pass over a page that was cut off.
bool readOggPage(std::string_view b, std::size_t pos, OggPage& page) {
    if (pos + 27 > b.size() || b.substr(pos, 4) != "OggS" || b[pos + 4] != 0) return false;
    page.granule = le64(b.data() + pos + 6);
    page.serial = le32(b.data() + pos + 14);
    std::size_t segments = static_cast<unsigned char>(b[pos + 26]);
    if (pos + 27 + segments > b.size()) return false;
    std::size_t size = 0;
    for (std::size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(b[pos + 27 + i]);
    page.bodyStart = pos + 27 + segments;
    page.bodySize = size;
    return page.bodyStart + size <= b.size();
}

bool inspectOgg(std::string_view b, SoundFileInfo& info, std::string& error) {
    OggPage first;
    if (!readOggPage(b, 0, first)) {
        error = "Ogg file has a broken first page";
        return false;
    }
    std::string_view packet = b.substr(first.bodyStart, first.bodySize);
    std::int64_t preSkip = 0;
    int granuleRate = 0;
    if (packet.size() >= 30 && packet.substr(0, 7) == "\x01vorbis") {
        info.format = SoundFormat::OggVorbis;
        info.channels = static_cast<unsigned char>(packet[11]);
        info.sampleRate = static_cast<int>(le32(packet.data() + 12));
        granuleRate = info.sampleRate;
    } else if (packet.size() >= 19 && packet.substr(0, 8) == "OpusHead") {
        // Opus always counts its granules at 48 kHz, whatever rate it was made from.
        info.format = SoundFormat::OggOpus;
        info.channels = static_cast<unsigned char>(packet[9]);
        // Samples the decoder drops at the start, which the granule position still counts: a last
        // granule of 48312 with a pre-skip of 312 is 48000 frames, one second.
        preSkip = le16(packet.data() + 10);
        info.sampleRate = 48000;
        granuleRate = 48000;
    } else {
        error = "Ogg file holds neither Vorbis nor Opus";
        return false;
    }
    if (info.channels < 1 || granuleRate < 1000 || granuleRate > 384000) {
        error = "Ogg stream header has impossible values";
        return false;
    }
    // The length is the granule position of the stream's last complete page.
    for (std::size_t pos = b.size() >= 27 ? b.size() - 27 : 0;; --pos) {
        // The scan goes back byte by byte because pages vary in length, starting at the last place
        // a 27-byte header could fit. The serial must match the first page, so pages of another
        // stream in the same file do not set the length.
        OggPage page;
        // Header pages sit at granule 0; a page that ends no packet reads as all ones.
        if (b[pos] == 'O' && pos > 0 && readOggPage(b, pos, page) && page.serial == first.serial &&
            page.granule != ~std::uint64_t{0} && page.granule > 0) {
            info.frames = static_cast<std::int64_t>(page.granule) - preSkip;
            if (info.frames < 0) info.frames = 0;
            return true;
        }
        if (pos == 0) break;
    }
    error = "Ogg file has no audio pages (cut short?)";
    return false;
}

}  // namespace

bool inspectSoundFile(std::string_view bytes, SoundFileInfo& info, std::string& error) {
    // Clears what an earlier inspection left, since the readers set fields one at a time.
    info = {};
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "RIFF") return inspectWav(bytes, info, error);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return inspectOgg(bytes, info, error);
    error = bytes.empty() ? "the file is empty" : "not a WAV or Ogg file";
    return false;
}

}  // namespace host
