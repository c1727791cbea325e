/*
 * Pins down host::escapeForAddress from two sides: whole strings against their exact escaped text,
 * then single printable ASCII characters, checking that the listed ones change and the others come
 * back as they were.
 */
#include <gtest/gtest.h>

#include "host/http/EscapeForAddress.h"

using host::escapeForAddress;

TEST(EscapeForAddress, FollowsTheLeaderboardsRules) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // The nul case gives its length, 5, because a plain literal would end at the zero byte and
    // lose the x.
    const std::vector<Case> cases = {
        {"Bo Bo/1", "Bo+Bo%2f1"},
        {"\xc3\xa9", "%c3%a9"},  // one e with acute accent
        {"", ""},
        {"   ", "+++"},
        {"Wumbles", "Wumbles"},
        {"AZaz09", "AZaz09"},
        {"-._~()*", "-._~()*"},
        {"@&;:<>=?", "%40%26%3b%3a%3c%3e%3d%3f"},
        {"\"'/\\!#%+", "%22%27%2f%5c%21%23%25%2b"},
        {"$,{}|^[]`", "%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"tab\there", "tab%09here"},
        {std::string("nul\0x", 5), "nul%00x"},
        {"\x1f\x7f", "%1f%7f"},
        {"\xe2\x82\xac 5", "%e2%82%ac+5"},  // euro sign
        {"\xff", "%ff"},                    // not UTF-8 at all: still one byte each
    };
    for (const auto& c : cases) EXPECT_EQ(escapeForAddress(c.text), c.escaped) << "text: " << c.text;
}

TEST(EscapeForAddress, EscapesExactlyTheTwentyFiveListedPrintables) {
    const std::string listed = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    ASSERT_EQ(listed.size(), 25u);
    // Starts after space (0x20), which changes too but into a single plus sign, so neither the
    // list nor the size of three fits it.
    for (int b = 0x21; b <= 0x7E; ++b) {
        std::string one(1, static_cast<char>(b));
        bool escaped = escapeForAddress(one) != one;
        EXPECT_EQ(escaped, listed.find(static_cast<char>(b)) != std::string::npos) << "character " << one;
        if (escaped) {
            EXPECT_EQ(escapeForAddress(one).size(), 3u);
        }
    }
}
