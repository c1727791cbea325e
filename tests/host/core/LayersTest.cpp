/*
 * Loads layer settings from JSON text and checks how pairs of layers then behave: ignored,
 * touching only, or colliding as usual. The load helper parses the text and hands the value to
 * Layers, and gives back an error text that is empty on success.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/core/DataValue.h"
#include "host/core/Layers.h"
#include "host/data/Json.h"

namespace {

std::string load(host::Layers& layers, const std::string& json) {
    host::DataValue v;
    std::string error;
    if (!host::parseJson(json, v, error)) return "bad test JSON: " + error;
    return layers.load(v);
}

}  // namespace

TEST(Layers, NamesIgnoredPairsAndPairsThatOnlyTouchComeFromTheFile) {
    host::Layers l;
    // Pairs may name a layer or give its number: "Player" with 14 means layers 12 and 14.
    ASSERT_EQ(load(l, R"({"names": {"0": "Default", "12": "Player", "14": "Pickup", "13": "Enemy"},
                        "ignore": [["Enemy", "Pickup"]], "touchOnly": [["Player", 14]]})"),
              "");
    EXPECT_EQ(l.indexOf("Pickup"), 14);
    EXPECT_FALSE(l.collides(13, 14));
    // The file lists Enemy and Pickup once, in one order, and the rule holds for both.
    EXPECT_FALSE(l.collides(14, 13));
    EXPECT_TRUE(l.collides(12, 14)) << "touching is meeting";
    EXPECT_TRUE(l.touchesOnly(12, 14));
    EXPECT_TRUE(l.touchesOnly(14, 12)) << "both ways";
    EXPECT_FALSE(l.touchesOnly(12, 13));
    EXPECT_FALSE(l.touchesOnly(0, 0));
    // A number below zero gets a plain false.
    EXPECT_FALSE(l.touchesOnly(-1, 12));
    EXPECT_FALSE(l.touchesOnly(12, 32));
}

TEST(Layers, ABadPairIsAnErrorThatNamesItsList) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"touchOnly": [["Player", "Lava"]]})", "\"touchOnly\": unknown layer"},
        {R"({"touchOnly": [["Player"]]})", "\"touchOnly\": expected [layer, layer] pairs"},
        {R"({"touchOnly": "Player"})", "\"touchOnly\": expected a list"},
        {R"({"ignore": [[0, 40]]})", "\"ignore\": unknown layer"},
    };
    for (const Case& c : cases) {
        host::Layers l;
        // Only Player is known, so in the first case it is Lava that has to be reported.
        l.setName(12, "Player");
        // The second load runs only when the check fails, to show the error that came instead.
        EXPECT_NE(load(l, c.json).find(c.error), std::string::npos) << c.json << ": " << load(l, c.json);
    }
}
