/*
 * Tests font files in two stages. The byte check walks the table directory, comparing each table's
 * place and checksum with what its record claims; a font that passes is then opened once with
 * SDL_ttf. Each failure becomes one line with the file's name, and the loop goes on to the next
 * font, so one bad file does not hide another.
 */
#include "host/ui/FontCheck.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

#include "host/core/Assets.h"

namespace host {

namespace {

std::uint32_t word32(std::string_view b, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint32_t word16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1]));
}

// The sum of the table's big-endian 32-bit words, the last one padded with zeros; the
// 'head' table's sum leaves out its own checkSumAdjustment (bytes 8 to 11).
std::uint32_t tableSum(std::string_view table, bool head) {
    // Unsigned wraparound is part of the checksum, which is a sum modulo 2^32. The bytes 01 00 00
    // 00 02 give 0x01000000 + 0x02000000 = 0x03000000.
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < table.size(); at += 4) {
        std::uint32_t w = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            w <<= 8;
            if (at + i < table.size() && !(head && at == 8)) w |= static_cast<unsigned char>(table[at + i]);
        }
        sum += w;
    }
    return sum;
}

}  // namespace

std::string fontFileProblem(std::string_view b) {
    if (b.size() < 12) return "the file is too short for a font";
    const std::uint32_t version = word32(b, 0);
    // TrueType outlines, CFF outlines, and the old Apple tag for TrueType.
    if (version != 0x00010000u && version != 0x4F54544Fu && version != 0x74727565u)
        return "not a TrueType or OpenType font";
    const std::size_t tables = word16(b, 4);
    if (tables == 0) return "the font lists no tables";
    // A 12-byte header and 16 bytes per record: 10 tables need 172 bytes. Passing this keeps the
    // record reads below inside the file.
    if (12 + tables * 16 > b.size()) return "the file ends inside the font's table directory";
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + i * 16;
        const std::string tag(b.substr(record, 4));
        // 64-bit, so the sum cannot wrap: offset 0xFFFFFFF0 plus length 0x20 stays past the file's
        // end instead of becoming 16.
        const std::uint64_t offset = word32(b, record + 8), length = word32(b, record + 12);
        if (offset + length > b.size())
            return "the file is cut short: table '" + tag + "' ends at byte " + std::to_string(offset + length) +
                   " of " + std::to_string(b.size());
        if (tableSum(b.substr(offset, length), tag == "head") != word32(b, record + 4))
            return "table '" + tag + "' is damaged (its checksum does not match)";
    }
    return {};
}

std::vector<std::string> checkFontFiles(const Assets& assets) {
    std::vector<std::string> problems;
    std::vector<std::string> names = assets.listAll(".ttf");
    for (auto& n : assets.listAll(".otf")) names.push_back(std::move(n));
    if (names.empty()) return problems;
    // If the library does not start, the byte checks still run and only the opening is skipped.
    const bool started = TTF_Init() == 0;
    for (const auto& name : names) {
        std::string err;
        auto bytes = assets.read(name, err);
        if (!bytes) {
            problems.push_back(name + ": " + err);
            continue;
        }
        if (std::string why = fontFileProblem(*bytes); !why.empty()) {
            problems.push_back(name + ": " + why);
            continue;
        }
        if (!started) continue;
        // The stream reads the bytes in place, so the font must be closed before `bytes` goes out
        // of scope.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The 1 hands the stream to the library, which closes it even when opening fails.
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, 16) : nullptr;
        if (!f) {
            problems.push_back(name + ": the font library cannot open it (" + TTF_GetError() + ")");
            continue;
        }
        TTF_CloseFont(f);
    }
    if (started) TTF_Quit();
    return problems;
}

}  // namespace host
