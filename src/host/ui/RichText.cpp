/*
 * Turns marked-up text into runs in one pass with a stack of styles. Characters gather in
 * `pending` under the top style; a valid tag flushes them as a run and then pushes or pops.
 * Anything that fails to parse goes into `pending` as ordinary text.
 */
#include "host/ui/RichText.h"

#include <charconv>
#include <cstdlib>

namespace host {

namespace {

struct Style {
    bool bold = false;
    std::optional<Color> color;
    float size = 0;
    // The tag that opened this style, which a closing tag has to match; kRoot is the base entry
    // that no tag can pop.
    enum Kind { kRoot, kBold, kColor, kSize } kind = kRoot;
};

std::optional<Color> hexColor(std::string_view v) {
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.empty() || v.front() != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
    // Alpha starts opaque, and the six-digit form leaves it so.
    unsigned bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < v.size(); ++i) {
        auto part = v.substr(1 + i * 2, 2);
        auto [p, ec] = std::from_chars(part.data(), part.data() + 2, bytes[i], 16);
        // Both digits must be consumed: "1g" stops after one and rejects the whole colour.
        if (ec != std::errc() || p != part.data() + 2) return std::nullopt;
    }
    return Color{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
}

std::optional<float> number(std::string_view v) {
    float out = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // Written as !(out > 0) so that NaN is refused along with zero and negatives; "12px" fails
    // because parsing stops before the end.
    if (ec != std::errc() || p != v.data() + v.size() || !(out > 0) || out > 1000) return std::nullopt;
    return out;
}

}  // namespace

std::vector<TextRun> plainText(std::string_view text) {
    if (text.empty()) return {};
    TextRun r;
    r.text = std::string(text);
    return {r};
}

std::vector<TextRun> parseRichText(std::string_view text) {
    std::vector<Style> stack{Style{}};
    std::vector<TextRun> runs;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        const Style& s = stack.back();
        // Joins a stretch to the run before it when the style is the same: "a<b></b>b" gives one
        // run "ab", not two.
        if (!runs.empty() && runs.back().bold == s.bold && runs.back().color == s.color && runs.back().size == s.size)
            runs.back().text += pending;
        else
            runs.push_back(TextRun{pending, s.bold, s.color, s.size});
        pending.clear();
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            pending += text[i++];
            continue;
        }
        std::size_t close = text.find('>', i);
        // Without a '>' ahead nothing further can be a tag, so the rest is text.
        if (close == std::string_view::npos) {
            pending += text.substr(i);
            break;
        }
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool taken = false;
        if (!tag.empty() && tag.front() == '/') {
            std::string_view name = tag.substr(1);
            Style::Kind kind = name == "b" ? Style::kBold : name == "color" ? Style::kColor
                               : name == "size" ? Style::kSize : Style::kRoot;
            // Only the innermost open tag can be closed. In "<b><size=12>x</b>" the "</b>" is
            // shown as text.
            if (kind != Style::kRoot && stack.size() > 1 && stack.back().kind == kind) {
                // Flush before the stack changes, since the pending text belongs to the style
                // still on top.
                flush();
                stack.pop_back();
                taken = true;
            }
        } else {
            // Starts as a copy of the current style, so nested tags add to the outer ones.
            Style next = stack.back();
            if (tag == "b") {
                next.bold = true;
                next.kind = Style::kBold;
                taken = true;
            } else if (tag.starts_with("color=")) {
                if (auto c = hexColor(tag.substr(6))) {
                    next.color = c;
                    next.kind = Style::kColor;
                    taken = true;
                }
            } else if (tag.starts_with("size=")) {
                if (auto n = number(tag.substr(5))) {
                    next.size = *n;
                    next.kind = Style::kSize;
                    taken = true;
                }
            }
            if (taken) {
                flush();
                stack.push_back(next);
            }
        }
        if (taken) {
            i = close + 1;
        } else {
            // Emits just the '<' and rescans from the next character, so in "a < <b>x</b>" the
            // real tag after the stray one is still found.
            pending += '<';
            ++i;
        }
    }
    flush();
    return runs;
}

}  // namespace host
