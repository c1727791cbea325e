/*
 * Takes names through an address and back: host::escapeForAddress writes a name as a path segment,
 * and nameFromSegment must return the same bytes. It also reads spellings the client does not
 * write, and gives an empty optional for a segment it refuses. nameProblem judges a plain name,
 * with an empty string meaning that nothing is wrong.
 */
#include "server/NameRules.h"

#include <gtest/gtest.h>

#include <string>

#include "host/http/EscapeForAddress.h"

using namespace scores;

// What the game's client sends, read back by the service.
TEST(NameRules, WhatTheClientEscapesComesBackAsItWas) {
    EXPECT_EQ(host::escapeForAddress("Bo Bo/1"), "Bo+Bo%2f1");
    EXPECT_EQ(host::escapeForAddress("\xc3\xa9"), "%c3%a9");
    // "+" and "%2F" are names here, not escapes: left unescaped, they would come back as a space
    // and a slash.
    for (std::string name : {"Bo Bo/1", "\xc3\xa9", "+", "%2F", "Ronin", "a b  c", "@&;:<>=?\"'/",
                             "\\!#%+$,{}^[]", "`-._~()*", "\xe6\x9d\xb1\xe4\xba\xac", "\xf0\x9f\x97\xa1 x"}) {
        std::string why;
        auto back = nameFromSegment(host::escapeForAddress(name), &why);
        ASSERT_TRUE(back) << name << ": " << why;
        EXPECT_EQ(*back, name);
    }
}

TEST(NameRules, UpperCaseHexAndRawBytesAreReadToo) {
    struct Case {
        std::string segment;
        std::string name;
    };
    // Decoding is a single pass: "%25zz" gives "%zz", which is not decoded again. A bare '+' is a
    // space, an escaped one a plus.
    for (const Case& c : {Case{"%2F", "/"}, Case{"%2f", "/"}, Case{"%C3%A9", "\xc3\xa9"}, Case{"%c3%A9", "\xc3\xa9"},
                          Case{"\xc3\xa9", "\xc3\xa9"}, Case{"%2B+%2b", "+ +"}, Case{"%25zz", "%zz"}}) {
        auto name = nameFromSegment(c.segment);
        ASSERT_TRUE(name) << c.segment;
        EXPECT_EQ(*name, c.name) << c.segment;
    }
}

TEST(NameRules, TwelveCharactersAreTheMostWhateverTheirBytes) {
    std::string e12;
    for (int i = 0; i < 12; ++i) e12 += "\xc3\xa9";
    std::string sword12;
    for (int i = 0; i < 12; ++i) sword12 += "\xf0\x9f\x97\xa1";
    for (const std::string& name : {std::string("abcdefghijkl"), e12, sword12, std::string("x")})
        EXPECT_EQ(nameProblem(name), "") << name;
    // Characters are counted, not bytes: twelve swords pass with 48 bytes, while twelve é and an
    // 'a' are refused with 25.
    EXPECT_NE(nameProblem("abcdefghijklm"), "");
    EXPECT_NE(nameProblem(e12 + "a"), "");
}

TEST(NameRules, RefusedSegments) {
    struct Case {
        const char* segment;
        const char* why;
    };
    // Escapes are decoded before the checks, so a control character or a '|' is refused in its
    // escaped form too.
    for (const Case& c : {
             Case{"", "empty"},
             Case{"abcdefghijklm", "13 characters"},
             Case{"%0a", "line feed"},
             Case{"a%00b", "NUL"},
             Case{"%1f", "unit separator"},
             Case{"%7f", "DEL"},
             Case{"%c2%85", "C1 next line"},
             Case{"%c3", "cut UTF-8"},
             Case{"%ff", "not UTF-8"},
             Case{"%c0%af", "overlong /"},
             Case{"%ed%a0%80", "surrogate"},
             Case{"%f4%90%80%80", "past U+10FFFF"},
             Case{"%80", "lone continuation"},
             Case{"%zz", "not hex"},
             Case{"%4", "one digit"},
             Case{"ab%", "nothing after %"},
             Case{"a%7cb", "the field separator"},
         }) {
        EXPECT_FALSE(nameFromSegment(c.segment)) << c.why;
    }
}
