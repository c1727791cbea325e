#pragma once
#include <string>
#include <string_view>

namespace scores {

// A board's two codes. The private one writes (44 letters and digits, about 262 bits of
// chance), the public one reads (24 lowercase hex digits). Both come from the kernel's
// cryptographic random source.
struct BoardCodes {
    std::string privateCode;
    std::string publicCode;
};

inline constexpr std::size_t kPrivateCodeLength = 44;
inline constexpr std::size_t kPublicCodeLength = 24;

// Fresh codes; throws std::runtime_error when the random source cannot be read.
BoardCodes newBoardCodes();

bool isPrivateCodeForm(std::string_view code);
bool isPublicCodeForm(std::string_view code);

// Equal texts, in a time that depends only on their lengths, so that a guesser cannot
// learn from the answer's timing how much of a code was right.
bool sameCode(std::string_view a, std::string_view b);

// The SHA-256 of a code, as 64 lowercase hex digits. Stores keep and look up private codes
// by it: a copy of the store does not hand out write access, and the time an index lookup
// takes tells nothing about the code itself.
std::string codeDigest(std::string_view code);

}  // namespace scores
