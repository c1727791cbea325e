/*
 * Checks that numberText() writes a number as its shortest plain decimal text, with no exponent,
 * no trailing zeros and no minus sign on zero.
 */
#include <gtest/gtest.h>

#include "host/core/TextFormat.h"

TEST(TextFormat, NumbersShowInTheirShortestForm) {
    struct Case {
        float v;
        const char* text;
    };
    for (Case c : {Case{100, "100"}, Case{12.5f, "12.5"}, Case{-5, "-5"}, Case{0, "0"}, Case{-0.0f, "0"},
                   Case{0.3f, "0.3"}, Case{0.8f, "0.8"}, Case{450, "450"}, Case{1.0e7f, "10000000"}, Case{-2.5e-3f, "-0.0025"}}) {
        EXPECT_EQ(host::numberText(c.v), c.text) << c.v;
    }
    EXPECT_EQ(host::numberText(12), "12");
    EXPECT_EQ(host::numberText(-3), "-3");
}
