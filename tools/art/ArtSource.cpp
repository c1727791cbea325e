/*
 * Turns the text of a sheet source into frames of RGBA pixels with a name, a pivot and a scale.
 * parseSheet clears the output and hands the text to a Parser, which goes through it line by line
 * and keeps a mode: top-level lines are directives, `palette` and `frame` open a block, and a
 * blank line or the end of the text closes it. Frames share one palette, so a key must be defined
 * above the first row that uses it. An error is recorded and reading goes on, so one run can
 * report many problems and the output may be partly filled.
 */
#include "ArtSource.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <set>

namespace art {

namespace {

// The result is a view into the same text, so it must not outlive it. The casts matter because
// isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A run of spaces counts as one gap, and blank text gives an empty list, so a caller that reads
// w[0] must know the text is not blank.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Splits at line feeds and drops a carriage return before them. "a\r\nb\n" gives "a", "b" and a
// final empty line, and empty text gives one empty line. No line is skipped, so index + 1 is the
// line number used in messages.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(start, end - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        out.push_back(l);
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

// Names end up in file names and, without escaping, in the JSON index, so quotes, slashes and dots
// must not get through.
bool isName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#1b1726" becomes 27, 23, 38 with alpha 255; two more digits replace the alpha. The length check
// comes first, so each digit read in the loop has a partner.
std::optional<Rgba> parseColour(std::string_view s) {
    if (s == "none") return Rgba{0, 0, 0, 0};
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    std::uint8_t ch[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < s.size(); i += 2) {
        int hi = hex(s[i]), lo = hex(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Positions 1, 3, 5 and 7 map to channels 0, 1, 2 and 3.
        ch[(i - 1) / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Rgba{ch[0], ch[1], ch[2], ch[3]};
}

std::optional<float> parseNumber(std::string_view s) {
    // strtod needs a terminated string, which a view does not promise, hence the copy. The whole
    // text must be used up, so "12px" is refused.
    std::string text(s);
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return static_cast<float>(d);
}

// Serves one sheet only: the palette and the frame names gather over the whole text and are not
// cleared. It holds references to the constructor's arguments, so it must not outlive them.
class Parser {
public:
    Parser(const std::string& file, const PaletteReader& palettes, SheetSource& out, std::vector<std::string>& errors)
        : file_(file), palettes_(palettes), out_(out), errors_(errors) {}

    void run(std::string_view text) {
        auto all = lines(text);
        for (std::size_t i = 0; i < all.size(); ++i) line(static_cast<int>(i + 1), all[i]);
        // The text may end right after a row, without a blank line. The last frame would then miss
        // its pivot and its check for rows.
        endBlock();
        if (out_.frames.empty()) errors_.push_back(file_ + ": the sheet has no frames");
    }

private:
    enum class Mode { Top, Palette, Frame };

    void error(int line, const std::string& what) { errors_.push_back(file_ + ":" + std::to_string(line) + ": " + what); }

    void line(int n, std::string_view raw) {
        std::string_view t = trim(raw);
        if (t.empty()) {
            endBlock();
            return;
        }
        // This holds in each mode, so a comment may stand between two rows without ending the
        // frame. It also means that neither a row nor a palette entry can begin with '#'.
        if (t.front() == '#') return;
        switch (mode_) {
        case Mode::Palette: paletteEntry(file_, n, t); return;
        case Mode::Frame: row(n, t); return;
        case Mode::Top: directive(n, t); return;
        }
    }

    void directive(int n, std::string_view t) {
        // A '#' after a space starts a comment to the end of the line.
        for (std::size_t i = 1; i < t.size(); ++i)
            if (t[i] == '#' && std::isspace(static_cast<unsigned char>(t[i - 1]))) {
                t = trim(t.substr(0, i));
                break;
            }
        // The line was not blank and did not start with '#', so cutting off a comment leaves at
        // least one word and w[0] exists.
        auto w = words(t);
        std::string_view key = w[0];
        if (key == "pixels-per-unit") {
            auto v = w.size() == 2 ? parseNumber(w[1]) : std::nullopt;
            // A fraction fails the last test: 32.5 turns into 32 and no longer compares equal.
            if (!v || *v < 1 || *v > 4096 || *v != static_cast<float>(static_cast<int>(*v)))
                return error(n, "expected 'pixels-per-unit N' with a whole number 1..4096");
            out_.pixelsPerUnit = static_cast<int>(*v);
        } else if (key == "palette") {
            if (w.size() != 1) return error(n, "'palette' stands alone; its entries follow on the next lines");
            mode_ = Mode::Palette;
        } else if (key == "use-palette") {
            if (w.size() != 2 || !isName(w[1])) return error(n, "expected 'use-palette NAME'");
            // The shared entries are read on the spot and the mode stays Top, so another directive
            // may follow directly.
            usePalette(n, std::string(w[1]));
        } else if (key == "frame") {
            frameHeader(n, w);
        } else {
            error(n, "unknown line '" + std::string(key) + "' (expected pixels-per-unit, palette, use-palette or frame)");
        }
    }

    void usePalette(int n, const std::string& name) {
        // A reader that was not set counts the same as a palette that was not found.
        auto text = palettes_ ? palettes_(name) : std::nullopt;
        if (!text) return error(n, "no palette file '" + name + ".palette'");
        auto all = lines(*text);
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::string_view t = trim(all[i]);
            // Blank lines are only skipped here, as a palette file has no blocks to end. Messages
            // carry the palette file's name and line, not those of the sheet.
            if (!t.empty() && t.front() != '#') paletteEntry(name + ".palette", static_cast<int>(i + 1), t);
        }
    }

    // "k #1b1726 outline": a key character, its colour, and any words that describe it.
    void paletteEntry(const std::string& where, int n, std::string_view t) {
        auto fail = [&](const std::string& what) { errors_.push_back(where + ":" + std::to_string(n) + ": " + what); };
        char key = t.front();
        if (t.size() < 2 || !std::isspace(static_cast<unsigned char>(t[1])))
            return fail("a palette entry is one character, a space and a colour: 'k #1b1726'");
        // The entry is trimmed and its second character is a space, so a word must follow and w[0]
        // exists.
        auto w = words(t.substr(1));
        auto colour = parseColour(w[0]);
        if (!colour) return fail("bad colour '" + std::string(w[0]) + "' (expected #rrggbb, #rrggbbaa or none)");
        // Own and shared entries fill the same table, so a key found in both is reported as given
        // twice. A key set to `none` is transparent but still taken.
        auto& slot = palette_[static_cast<unsigned char>(key)];
        if (slot) return fail(std::string("palette key '") + key + "' is given twice");
        slot = *colour;
    }

    void frameHeader(int n, const std::vector<std::string_view>& w) {
        if (w.size() < 2 || !isName(w[1])) return error(n, "expected 'frame NAME' (letters, digits, '_' or '-')");
        std::string name(w[1]);
        if (!names_.insert(name).second) return error(n, "frame '" + name + "' is given twice");
        // Without this reset a frame with no pivot words would inherit the one before it. The
        // choice waits in the members until endBlock, because the frame's size is unknown before
        // its rows are read.
        pivot_ = Pivot::Centre;
        if (w.size() > 2) {
            if (w[2] != "pivot") return error(n, "after the frame's name only 'pivot ...' may follow");
            if (w.size() == 4 && w[3] == "center") {
                pivot_ = Pivot::Centre;
            } else if (w.size() == 4 && w[3] == "bottom") {
                pivot_ = Pivot::Bottom;
            } else {
                auto x = w.size() == 5 ? parseNumber(w[3]) : std::nullopt;
                auto y = w.size() == 5 ? parseNumber(w[4]) : std::nullopt;
                if (!x || !y) return error(n, "expected 'pivot X Y' (pixels from the bottom-left), 'pivot center' or 'pivot bottom'");
                pivot_ = Pivot::Given;
                pivotX_ = *x;
                pivotY_ = *y;
            }
        }
        FrameSource f;
        f.name = std::move(name);
        f.line = n;
        out_.frames.push_back(std::move(f));
        mode_ = Mode::Frame;
    }

    // Adds one line of characters to the newest frame. The frame's pixel list must hold exactly
    // width * height entries after each call, since the layout indexes it that way.
    void row(int n, std::string_view t) {
        FrameSource& f = out_.frames.back();
        int width = static_cast<int>(t.size());
        if (f.height == 0) {
            f.width = width;
        } else if (width != f.width) {
            // The row is dropped and the height does not grow, so the pixel count still fits.
            return error(n, "row " + std::to_string(f.height + 1) + " of frame '" + f.name + "' is " +
                                std::to_string(width) + " wide, its first row is " + std::to_string(f.width));
        }
        for (int x = 0; x < width; ++x) {
            const auto& c = palette_[static_cast<unsigned char>(t[static_cast<std::size_t>(x)])];
            if (!c) {
                    error(n, "column " + std::to_string(x + 1) + ": '" + std::string(1, t[static_cast<std::size_t>(x)]) +
                             "' is not in the palette");
                // Fills up the row with transparent pixels: in a row 8 wide with an unknown key at
                // x = 5, five pixels are there and three are added. Only the first unknown key of
                // a row is reported.
                f.pixels.insert(f.pixels.end(), static_cast<std::size_t>(width - x), Rgba{});
                break;
            }
            f.pixels.push_back(*c);
        }
        ++f.height;
    }

    // Finishes the open block. Outside a frame it only resets the mode, so repeated blank lines do
    // no harm.
    void endBlock() {
        if (mode_ == Mode::Frame) {
            FrameSource& f = out_.frames.back();
            if (f.height == 0) error(f.line, "frame '" + f.name + "' has no rows");
            // The size is final now. A frame 16 wide and 24 high gets (8, 12) for the centre and
            // (8, 0) for the bottom.
            switch (pivot_) {
            case Pivot::Centre: f.pivotX = f.width / 2.0f; f.pivotY = f.height / 2.0f; break;
            case Pivot::Bottom: f.pivotX = f.width / 2.0f; f.pivotY = 0; break;
            case Pivot::Given: f.pivotX = pivotX_; f.pivotY = pivotY_; break;
            }
        }
        mode_ = Mode::Top;
    }

    enum class Pivot { Centre, Bottom, Given };

    const std::string& file_;
    const PaletteReader& palettes_;
    SheetSource& out_;
    std::vector<std::string>& errors_;
    Mode mode_ = Mode::Top;
    std::array<std::optional<Rgba>, 256> palette_{};
    std::set<std::string> names_;
    Pivot pivot_ = Pivot::Centre;
    float pivotX_ = 0, pivotY_ = 0;
};

// Cuts at the first dot, not the last: "art/tiles.v2.txt" gives "tiles".
std::string stem(const std::string& file) {
    std::size_t slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    std::size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace

bool parseSheet(std::string_view text, const std::string& file, const PaletteReader& palettes, SheetSource& out,
                std::vector<std::string>& errors) {
    // The caller's list may already hold messages, so success means that none were added here, not
    // that the list is empty.
    std::size_t before = errors.size();
    out = SheetSource{};
    out.name = stem(file);
    Parser(file, palettes, out, errors).run(text);
    if (!isName(out.name)) errors.push_back(file + ": the sheet's name '" + out.name + "' must be letters, digits, '_' or '-'");
    return errors.size() == before;
}

}  // namespace art
