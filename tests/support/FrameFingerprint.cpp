/*
 * Writes the state of an app after a frame as lines of text, and finds the first place where two
 * such recordings part. Each take walks the objects, then the log lines added since the previous
 * take, then the stored values, so both runs must be sampled at the same points to be comparable.
 * The comparison is plain string equality, which is why floats carry their bits in the text.
 */
#include "support/FrameFingerprint.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "host/store/Store.h"

namespace testing_support {

namespace {

// The value for whoever reads a difference, the bits for the comparison: two floats
// that print alike can still differ in the last place.
std::string exact(float v) {
    // 1.0f becomes "1~3f800000".
    char text[48];
    std::snprintf(text, sizeof text, "%.9g~%08x", static_cast<double>(v), std::bit_cast<std::uint32_t>(v));
    return text;
}

std::string exact(host::Vec3 v) { return exact(v.x) + " " + exact(v.y) + " " + exact(v.z); }

const char* levelName(host::LogLevel level) {
    switch (level) {
        case host::LogLevel::Info: return "info";
        case host::LogLevel::Warning: return "warning";
        case host::LogLevel::Error: return "error";
    }
    return "?";
}

std::string storedText(const host::StoredValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The type goes in front so that an int 1 and a text "1" do not compare equal.
            if constexpr (std::is_same_v<T, int>) return "int " + std::to_string(v);
            else if constexpr (std::is_same_v<T, float>) return "float " + exact(v);
            else return "text " + v;
        },
        value);
}

// Lets firstDifference show both sides when one frame's lines are merely the beginning of the
// other's.
std::string lineOr(const std::vector<std::string>& lines, std::size_t i) {
    return i < lines.size() ? lines[i] : std::string("(no more lines)");
}

}  // namespace

// Starting from the current total keeps lines logged before construction out of the first take.
FrameFingerprint::FrameFingerprint(host::App& app) : app_(app), logSeen_(app.log().totalWritten()) {}

std::vector<std::string> FrameFingerprint::take() {
    std::vector<std::string> out;
    out.push_back("frame " + std::to_string(app_.frameCount()));
    app_.forEachObject([&out](const host::Object& o) {
        const host::Transform& t = o.transform();
        // The two flags sit side by side: "10" is an object switched on itself but inactive
        // through its parents.
        out.push_back("object #" + std::to_string(o.id()) + " " + o.path() + " active " +
                      (o.activeSelf() ? "1" : "0") + (o.activeInHierarchy() ? "1" : "0") + " at " +
                      exact(t.position()) + " turned " + exact(t.rotation()) + " scaled " + exact(t.localScale()));
    });

    const host::Log& log = app_.log();
    // Running totals are subtracted because the ring's size stops growing once it is full.
    const std::uint64_t written = log.totalWritten() - logSeen_;
    logSeen_ = log.totalWritten();
    // The log keeps a ring of lines; a frame that wrote more than it holds says so.
    const std::size_t kept = std::min<std::size_t>(log.lines().size(), static_cast<std::size_t>(written));
    // If 300 lines were written and the ring holds 256, this reports 44 lost and the loop below
    // adds the 256 that remain.
    if (kept < written) out.push_back("log lost " + std::to_string(written - kept) + " lines");
    // The newest lines are at the end, so starting kept lines before it skips those already taken.
    for (std::size_t i = log.lines().size() - kept; i < log.lines().size(); ++i) {
        const host::LogLine& l = log.lines()[i];
        out.push_back(std::string("log ") + levelName(l.level) + " " + l.text);
    }

    if (const auto* store = app_.service<host::Store>())
        for (const auto& [key, value] : store->values()) out.push_back("store " + key + " = " + storedText(value));
    return out;
}

std::string firstDifference(const RunFingerprint& a, const RunFingerprint& b) {
    for (std::size_t f = 0; f < std::max(a.size(), b.size()); ++f) {
        // Reached only when every frame the runs share is equal and one run is longer.
        if (f >= a.size() || f >= b.size())
            return "the first run has " + std::to_string(a.size()) + " frames, the second " + std::to_string(b.size());
        if (a[f] == b[f]) continue;
        std::size_t i = 0;
        while (i < a[f].size() && i < b[f].size() && a[f][i] == b[f][i]) ++i;
        // The fingerprint number is a position in the run counted from 1, and can differ from the
        // app's frame count in the brackets.
        return "the runs differ at fingerprint " + std::to_string(f + 1) + " (" + lineOr(a[f], 0) + "), line " +
               std::to_string(i + 1) + ":\n  first run:  " + lineOr(a[f], i) + "\n  second run: " + lineOr(b[f], i);
    }
    return {};
}

}  // namespace testing_support
