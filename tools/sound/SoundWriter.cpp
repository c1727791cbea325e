/*
 * Encodes mono float samples as a WAV or Ogg Vorbis file held in a string, and writes such a
 * string to disk. The WAV side is a fixed 44-byte header followed by clamped 16-bit samples. The
 * Ogg side feeds the Vorbis encoder in chunks and passes its packets through an Ogg stream, whose
 * finished pages are appended to the result. encodeOggVorbis signals failure with an empty string,
 * while writeFile returns false with a message.
 */
#include "SoundWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sound {

namespace {

// Low byte first, the byte order RIFF uses, whatever the machine's own order is.
void put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void appendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

std::string encodeWav(const std::vector<float>& samples, int sampleRate) {
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36, plus the data.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: one channel of 2 bytes, so 44100 becomes 88200. The 2 and 16 that follow
    // are bytes per frame and bits per sample.
    put32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (float s : samples) {
        // Clamped first, since a value beyond the 16-bit range would wrap to the other sign and be
        // heard as a loud click.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    if (dataBytes & 1) out.push_back(0);
    return out;
}

std::string encodeOggVorbis(const std::vector<float>& samples, int sampleRate, float quality, unsigned seed) {
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    // Fails when the encoder has no mode for this rate and quality; the info still has to be
    // cleared.
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "pocket-sound");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The seed serves as the stream's serial number, so the same seed and samples don't bring in a
    // random difference between runs. The mask keeps it from going negative.
    ogg_stream_init(&stream, static_cast<int>(seed & 0x7fffffff));

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // The headers get pages of their own, so audio starts on a fresh page.
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    // Takes out every block the encoder has ready, turns it into packets and appends the pages
    // that are full. It runs after each vorbis_analysis_wrote, and packets that don't fill a page
    // wait in the stream.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) appendPage(out, page);
            }
        }
    };
    const std::size_t chunk = 4096;
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
        std::size_t n = std::min(chunk, samples.size() - at);
        // The encoder owns this buffer, and the wrote call below tells it how many samples were
        // filled in. 10000 samples go in as 4096, 4096 and 1808.
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                  samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // A count of 0 tells the encoder that the sound is over. The drain then fetches the last
    // blocks, and the flush writes out the page that is still part full.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    // Torn down in reverse order of use: the block and the encoder state refer to info, so info
    // goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    // Opening empties an existing file, so its old contents are gone even if the write then fails.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        error = "writing " + path + " failed";
        return false;
    }
    return true;
}

}  // namespace sound
