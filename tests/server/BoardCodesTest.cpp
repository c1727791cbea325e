/*
 * Checks the pair of codes a score board gets: how they are generated, which texts pass as one,
 * how two are compared and how one is digested. The form checks also serve as the yardstick for
 * freshly generated codes, so the near-miss test backs up the generator test.
 */
#include "server/BoardCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace scores;

TEST(BoardCodes, NewCodesHaveTheirFormsAndNeverRepeat) {
    std::set<std::string> privates, publics;
    std::set<char> privateLetters, publicLetters;
    for (int i = 0; i < 300; ++i) {
        BoardCodes c = newBoardCodes();
        ASSERT_TRUE(isPrivateCodeForm(c.privateCode)) << c.privateCode;
        ASSERT_TRUE(isPublicCodeForm(c.publicCode)) << c.publicCode;
        privates.insert(c.privateCode);
        publics.insert(c.publicCode);
        privateLetters.insert(c.privateCode.begin(), c.privateCode.end());
        publicLetters.insert(c.publicCode.begin(), c.publicCode.end());
    }
    EXPECT_EQ(privates.size(), 300u);
    EXPECT_EQ(publics.size(), 300u);
    // 13,200 draws: a generator that leaves out part of the alphabet (only hex, only
    // lower case, a modulo that never reaches '9') shows here.
    EXPECT_EQ(privateLetters.size(), 62u);
    // Public codes use only the 16 lower-case hex digits; 300 codes of 24 make 7,200 draws.
    EXPECT_EQ(publicLetters.size(), 16u);
}

// Each refused text is a small step from a good one: a length off by one, or a single last
// character outside the alphabet. The two forms also exclude each other, by length alone.
TEST(BoardCodes, FormsRefuseNearMisses) {
    const std::string priv(44, 'a');
    const std::string pub(24, 'f');
    struct Case {
        std::string code;
        bool privateForm;
        bool publicForm;
    };
    for (const Case& c : {
             Case{priv, true, false},
             Case{std::string(43, 'a'), false, false},
             Case{std::string(45, 'a'), false, false},
             Case{std::string(43, 'a') + "-", false, false},
             Case{std::string(43, 'Z') + "9", true, false},
             Case{std::string(43, 'a') + "\xc3", false, false},
             Case{pub, false, true},
             Case{std::string(23, '0') + "A", false, false},
             Case{std::string(23, '0') + "g", false, false},
             Case{std::string(23, '0'), false, false},
             Case{"", false, false},
         }) {
        EXPECT_EQ(isPrivateCodeForm(c.code), c.privateForm) << c.code;
        EXPECT_EQ(isPublicCodeForm(c.code), c.publicForm) << c.code;
    }
}

TEST(BoardCodes, SameCodeLooksAtEveryByte) {
    const std::string code = newBoardCodes().privateCode;
    std::string first = code, last = code;
    // Flipping the lowest bit always yields a different byte, whatever the random code holds.
    first.front() ^= 1;
    last.back() ^= 1;
    EXPECT_TRUE(sameCode(code, code));
    EXPECT_TRUE(sameCode("", ""));
    EXPECT_FALSE(sameCode(code, first));
    EXPECT_FALSE(sameCode(code, last));
    // A matching prefix is not enough, whichever side is the shorter.
    EXPECT_FALSE(sameCode(code, code.substr(0, 43)));
    EXPECT_FALSE(sameCode(code.substr(0, 43), code));
    // The explicit length keeps the zero byte inside the string; a comparison that stopped there
    // would see two equal texts.
    EXPECT_FALSE(sameCode(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(BoardCodes, TheDigestIsSha256) {
    EXPECT_EQ(codeDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(codeDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}
