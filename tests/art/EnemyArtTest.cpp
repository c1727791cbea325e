// The enemies' sheet as the game counts on it: every pose of a kind stands where its idle
// frame stands, the hit flash is that same pose made light, and no two kinds (nor the
// player) share their main colour.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/ArtTestSupport.h"

using testing_support::readGameSheet;

namespace {

const char* const kKinds[] = {"walker", "hopper", "gunner", "thrower", "shinobi", "brute", "turret"};

const art::SheetSource& sheet(const std::string& name) {
    static std::map<std::string, art::SheetSource> read;
    auto it = read.find(name);
    if (it == read.end()) {
        art::SheetSource s;
        std::vector<std::string> errors;
        EXPECT_TRUE(readGameSheet(name, s, errors)) << testing::PrintToString(errors);
        it = read.emplace(name, std::move(s)).first;
    }
    return it->second;
}

const art::FrameSource* frame(const art::SheetSource& s, const std::string& name) {
    for (const auto& f : s.frames)
        if (f.name == name) return &f;
    return nullptr;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

float lightness(const art::Rgba& p) { return (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / 255.0f; }

const art::Rgba kInk{0x1a, 0x14, 0x23, 255};
const art::Rgba kNight{0x2e, 0x2a, 0x45, 255};

// The colour a frame uses most, leaving out what is clear, half seen, ink and the deep
// night shade that every character shares.
art::Rgba mainColour(const art::FrameSource& f) {
    std::map<unsigned, int> counts;
    for (const art::Rgba& p : f.pixels) {
        if (p.a != 255 || p == kInk || p == kNight) continue;
        ++counts[(unsigned(p.r) << 16) | (unsigned(p.g) << 8) | p.b];
    }
    unsigned best = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, best = colour;
    return {std::uint8_t(best >> 16), std::uint8_t(best >> 8), std::uint8_t(best), 255};
}

// An enemy changes pictures on one object: whatever it shows, its feet stay on the same
// spot, and the frame is not lifted off the ground by an empty bottom row.
TEST(EnemyArt, EveryPoseOfAKindStandsWhereItsIdleFrameStands) {
    const art::SheetSource& enemies = sheet("enemies");
    for (const char* kind : kKinds) {
        std::string stem = std::string(kind) + "_";
        const art::FrameSource* idle = frame(enemies, stem + "idle_0");
        ASSERT_NE(idle, nullptr) << kind;
        int seen = 0;
        for (const auto& f : enemies.frames) {
            if (!startsWith(f.name, stem)) continue;
            ++seen;
            EXPECT_EQ(f.height, idle->height) << f.name;
            EXPECT_FLOAT_EQ(f.pivotX, idle->pivotX) << f.name << ": the feet move sideways against " << idle->name;
            EXPECT_FLOAT_EQ(f.pivotY, 0.0f) << f.name << ": the pivot is not at the feet";
            EXPECT_GE(f.width - f.pivotX, idle->width - idle->pivotX) << f.name << ": cut short in front";
            bool grounded = false;
            for (int x = 0; x < f.width; ++x)
                if (f.pixels[std::size_t((f.height - 1) * f.width + x)].a > 0) grounded = true;
            EXPECT_TRUE(grounded) << f.name << ": its bottom row is empty, so it floats above its pivot";
        }
        EXPECT_GE(seen, 4) << kind;
    }
}

// The hit flash replaces the current frame for a moment: the same outline, so it does not
// twitch, and clearly lighter, so the hit is seen.
TEST(EnemyArt, TheHitFlashIsTheIdlePoseInLightColours) {
    const art::SheetSource& enemies = sheet("enemies");
    for (const char* kind : kKinds) {
        const art::FrameSource* idle = frame(enemies, std::string(kind) + "_idle_0");
        const art::FrameSource* hit = frame(enemies, std::string(kind) + "_hit");
        ASSERT_NE(idle, nullptr) << kind;
        ASSERT_NE(hit, nullptr) << kind;
        ASSERT_EQ(hit->width, idle->width) << kind;
        ASSERT_EQ(hit->height, idle->height) << kind;
        float idleLight = 0, hitLight = 0;
        int lit = 0;
        for (std::size_t i = 0; i < idle->pixels.size(); ++i) {
            const art::Rgba& a = idle->pixels[i];
            const art::Rgba& b = hit->pixels[i];
            ASSERT_EQ(a.a > 0, b.a > 0) << kind << ": the flash's outline differs at pixel " << i;
            if (b.a == 0 || b == kInk) continue;
            idleLight += lightness(a);
            hitLight += lightness(b);
            ++lit;
        }
        ASSERT_GT(lit, 0) << kind;
        EXPECT_GE(hitLight / lit, 0.75f) << kind << ": the flash is not light";
        EXPECT_GE(hitLight / lit, idleLight / lit + 0.2f) << kind << ": the flash hardly differs from the pose";
    }
}

// On a small screen a kind is told by its colour as much as its shape: each has a main
// colour of its own, far from every other kind's and from the player's blue.
TEST(EnemyArt, EachKindHasAMainColourOfItsOwn) {
    std::vector<std::pair<std::string, art::Rgba>> mains;
    const art::FrameSource* player = frame(sheet("player"), "idle_0");
    ASSERT_NE(player, nullptr);
    mains.push_back({"the player", mainColour(*player)});
    for (const char* kind : kKinds) {
        const art::FrameSource* idle = frame(sheet("enemies"), std::string(kind) + "_idle_0");
        ASSERT_NE(idle, nullptr) << kind;
        mains.push_back({kind, mainColour(*idle)});
    }
    for (std::size_t i = 0; i < mains.size(); ++i) {
        for (std::size_t j = i + 1; j < mains.size(); ++j) {
            const art::Rgba& a = mains[i].second;
            const art::Rgba& b = mains[j].second;
            float d = std::sqrt(float((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
            EXPECT_GE(d, 48.0f) << mains[i].first << " and " << mains[j].first << " share their main colour";
        }
    }
}

}  // namespace
