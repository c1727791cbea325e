/*
 * Checks the rules that bound settings values, at the two places where they apply. merge() takes a
 * parsed file with its name, reaches nested values by dotted keys such as physics.step, and
 * returns a message for a value it refuses. set() takes a value without complaint, and the getters
 * then give the caller's fallback if it breaks a rule. The last test walks the shipped file and
 * asks for a rule for each key it finds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "host/core/Settings.h"
#include "host/data/Json.h"
#include "support/RunProgram.h"
#include "support/TestApp.h"

using host::DataValue;
using host::Settings;

namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and can't stand in a function
// that returns one. A text that doesn't parse marks the test as failed, and the test goes on with
// whatever v holds.
DataValue json(const std::string& text) {
    DataValue v;
    std::string err;
    EXPECT_TRUE(host::parseJson(text, v, err)) << err;
    return v;
}

// JSON has no way to write NaN or infinity, so such values are built directly.
DataValue number(double d) { return DataValue::number(d, false); }

}  // namespace

// Values a player could type that would hang the game (a route grid of endless cells), make
// it allocate billions of pixels, or step physics by nothing: each is refused, named with
// its file and key, and the value before it stays.
TEST(Settings, AValueTheGameCannotRunWithIsRefusedNamingTheFileAndKey) {
    struct Case {
        const char* file;
        const char* key;
        // A piece of the message that must appear in it.
        const char* says;  // null: taken
    };
    // Two cases must be taken: cellSize 0.25, which lies between 0.01 and 100, and gravity as the
    // pair [1, -3]. The same gravity key refuses an object with a y.
    for (Case c : {Case{R"({"routes": {"cellSize": 1e-50}})", "routes.cellSize", "a number from 0.01 to 100"},
                   Case{R"({"routes": {"cellSize": 0}})", "routes.cellSize", "got 0"},
                   Case{R"({"routes": {"cellSize": 0.25}})", "routes.cellSize", nullptr},
                   Case{R"({"routes": {"maxCells": 0.5}})", "routes.maxCells", "a whole number from 1"},
                   Case{R"({"routes": {"maxCells": 5e9}})", "routes.maxCells", "got 5e+09"},
                   Case{R"({"routes": {"maxExpansions": -3}})", "routes.maxExpansions", "whole number"},
                   Case{R"({"routes": {"margin": 1e300}})", "routes.margin", "a number from 0 to 1000"},
                   Case{R"({"physics": {"step": 0}})", "physics.step", "a number from 0.001 to 0.25"},
                   Case{R"({"physics": {"step": "fast"}})", "physics.step", "got \"fast\""},
                   Case{R"({"physics": {"maxStepsPerFrame": 0}})", "physics.maxStepsPerFrame", "from 1 to 100"},
                   Case{R"({"physics": {"maxStepsPerFrame": 1e12}})", "physics.maxStepsPerFrame", "from 1 to 100"},
                   Case{R"({"physics": {"maxStepsPerFrame": 2.5}})", "physics.maxStepsPerFrame", "whole number"},
                   Case{R"({"physics": {"gravity": [0, 1e30]}})", "physics.gravity", "a number or [x, y]"},
                   Case{R"({"physics": {"gravity": {"y": -3}}})", "physics.gravity", "got an object"},
                   Case{R"({"physics": {"gravity": [1, -3]}})", "physics.gravity", nullptr},
                   Case{R"({"draw": {"headlessWidth": 4000000000}})", "draw.headlessWidth", "from 16 to 8192"},
                   Case{R"({"draw": {"headlessHeight": 0}})", "draw.headlessHeight", "from 16 to 8192"},
                   Case{R"({"draw": {"sortingLayers": []}})", "draw.sortingLayers", "a list of 1 to 64 names"},
                   Case{R"({"draw": {"sortingLayers": ["Back", 3]}})", "draw.sortingLayers", "names"},
                   Case{R"({"draw": {"vsync": "yes"}})", "draw.vsync", "true or false"},
                   Case{R"({"http": {"timeout": 0}})", "http.timeout", "from 0.001 to 86400"},
                   Case{R"({"http": {"connectTimeout": 1e308}})", "http.connectTimeout", "from 0.001 to 3600"},
                   Case{R"({"http": {"maxBody": 1e15}})", "http.maxBody", "from 1 to 1e+09"},
                   Case{R"({"log": {"maxFileBytes": 1e20}})", "log.maxFileBytes", "from 1 to 1e+12"},
                   Case{R"({"ui": {"safeArea": {"left": -5}}})", "ui.safeArea.left", "from 0 to 4096"},
                   Case{R"({"ads": {"standIn": {"showSeconds": 1e9}}})", "ads.standIn.showSeconds", "from 0 to 3600"},
                   Case{R"({"leaderboard": {"webURL": 8631}})", "leaderboard.webURL", "a text"}}) {
        SCOPED_TRACE(c.file);
        Settings s;
        // Gives two keys an earlier value, so that both endings of the message occur: one keeps
        // the earlier value, the other falls back to the default.
        ASSERT_TRUE(s.merge(json(R"({"routes": {"cellSize": 0.5}, "physics": {"step": 0.02}})"), "shipped").empty());
        auto problems = s.merge(json(c.file), "/data/settings.json");
        if (!c.says) {
            // gtest evaluates the streamed part only on failure, so front() isn't called on an
            // empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
            EXPECT_TRUE(s.has(c.key));
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        const std::string& p = problems.front();
        // rfind() with position 0 can match only at the start, so this tests the prefix, for
        // example "/data/settings.json: physics.step: expected ".
        EXPECT_EQ(p.rfind(std::string("/data/settings.json: ") + c.key + ": expected ", 0), 0u) << p;
        EXPECT_NE(p.find(c.says), std::string::npos) << p;
        // The same two values as in the first merge, but stored flat under their dotted names, so
        // that find() can take c.key as it is. For physics.step it finds 0.02 and the message must
        // say it is kept; for http.timeout it finds nothing and the default must be named.
        const DataValue earlier = json(R"({"routes.cellSize": 0.5, "physics.step": 0.02})");
        const DataValue* before = earlier.find(c.key);
        EXPECT_NE(p.find(before ? "; keeping " + before->describe() : std::string("; using the default")),
                  std::string::npos)
            << p;
        // The refused value never gets in: the getters see what was there before.
        if (before)
            EXPECT_EQ(s.number(c.key, -1), before->asNumber());
        else
            EXPECT_FALSE(s.has(c.key));
    }
}

// Tests and tools set values without the files' check; the getters still keep every key
// within its rule, and NaN or infinity never comes out of number().
TEST(Settings, TheGettersRefuseWhatBreaksTheRuleWhereverItCameFrom) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        DataValue value;
        double got;
    };
    // 7 is the fallback, so getting 7 means that the value was refused. A headlessWidth of 320.5
    // fails for not being whole. game.ownNumber lets 1e300 through, so no range binds it, yet NaN
    // is still refused.
    for (const Case& c : {Case{"routes.cellSize", number(nan), 7}, Case{"routes.cellSize", number(inf), 7},
                          Case{"routes.cellSize", number(0.75), 0.75}, Case{"physics.step", number(-inf), 7},
                          Case{"draw.headlessWidth", number(320.5), 7}, Case{"draw.headlessWidth", number(320), 320},
                          Case{"game.ownNumber", number(nan), 7}, Case{"game.ownNumber", number(1e300), 1e300}}) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.describe());
        Settings s;
        s.set(c.key, c.value);
        EXPECT_EQ(s.number(c.key, 7), c.got);
    }
    Settings s;
    s.set("draw.vsync", DataValue::string("true"));
    EXPECT_TRUE(s.flag("draw.vsync", true));
    // flag() answers true from its fallback; the null from raw() shows that the text "true" was
    // refused, not read as a flag.
    EXPECT_EQ(s.raw("draw.vsync"), nullptr);
}

// The shipped file is the first reader of the rules: a rule whose key is misspelt, or a
// shipped value outside its rule, shows here before a player sees it.
TEST(Settings, EveryShippedKeyHasARuleAndKeepsIt) {
    std::string err;
    std::string text = testing_support::readFile(std::string(POCKET_TEST_ASSETS) + "/config/settings.json");
    DataValue shipped;
    ASSERT_TRUE(host::parseJson(text, shipped, err)) << err;
    Settings s;
    auto problems = s.merge(shipped, "config/settings.json");
    EXPECT_TRUE(problems.empty()) << problems.front();
    std::vector<std::string> keys;
    // A std::function, because the lambda calls itself through the captured name. Members left
    // inside safeArea inside ui would be listed as ui.safeArea.left.
    std::function<void(const DataValue&, const std::string&)> walk = [&](const DataValue& v, const std::string& at) {
        for (const auto& [k, m] : v.members()) {
            // Notes have no rule and would fail the check below.
            if (host::isCommentKey(k)) continue;
            std::string full = at.empty() ? k : at + "." + k;
            // An object that has a rule of its own is one value, so the walk stops there and lists
            // it whole.
            if (m.isObject() && !Settings::rule(full))
                walk(m, full);
            else
                keys.push_back(full);
        }
    };
    walk(shipped, "");
    // Without this, a walk that found nothing would let the loop below pass with no key checked.
    EXPECT_GT(keys.size(), 20u);
    for (const auto& k : keys) EXPECT_NE(Settings::rule(k), nullptr) << k;
}
