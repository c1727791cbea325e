#include <gtest/gtest.h>

#include <string>

#include "host/data/Json.h"

namespace {

// `levels` lists inside each other, or objects ({"a": {"a": ...}}), around a number.
std::string nested(int levels, bool objects) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += objects ? "{\"a\": " : "[";
        close += objects ? "}" : "]";
    }
    return open + "1" + close;
}

int depthOf(const host::DataValue& v) {
    int d = 0;
    for (const host::DataValue* at = &v; at->isArray() || at->isObject(); ++d)
        at = at->isArray() ? &at->items().front() : &at->members().front().second;
    return d;
}

}  // namespace

TEST(JsonParse, NestingIsHeldToTheLimitWhateverTheContainers) {
    struct Case {
        std::string text;
        int depth;  // 0: refused
    };
    const int limit = host::kMaxJsonDepth;
    const Case cases[] = {
        {nested(limit, false), limit},
        {nested(limit, true), limit},
        {nested(limit + 1, false), 0},
        {nested(limit + 1, true), 0},
        // Lists and objects in turn count alike.
        {"{\"a\": " + nested(limit - 1, false) + "}", limit},
        {"{\"a\": " + nested(limit, false) + "}", 0},
        // Deep, and not even closed: refused as too deep before the end is reached.
        {std::string(100000, '['), 0},
        // Brackets inside a text nest nothing.
        {"[\"" + std::string(1000, '[') + "\"]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        host::DataValue v;
        std::string error;
        bool ok = host::parseJson(c.text, v, error);
        EXPECT_EQ(ok, c.depth > 0) << error;
        if (ok) EXPECT_EQ(depthOf(v), c.depth);
        else EXPECT_EQ(error, "lists and objects are nested deeper than 256 levels");
    }
}

TEST(JsonParse, OtherErrorsStillGiveTheLineAndColumn) {
    host::DataValue v;
    std::string error;
    EXPECT_FALSE(host::parseJson("[\n  [1, 2],\n  [3 4]\n]", v, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}
