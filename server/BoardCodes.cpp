/*
 * Makes a board's two codes out of random bytes, and checks, compares and hashes codes that come
 * in. newBoardCodes() draws through fillRandom(), which either fills its buffer or throws, so a
 * code is never built from bytes that were not drawn.
 */
#include "server/BoardCodes.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace scores {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr char kHex[] = "0123456789abcdef";

// getrandom may give fewer bytes than asked, so the pointer and the count move on by what came; a
// call broken off by a signal is simply repeated.
void fillRandom(unsigned char* out, std::size_t n) {
    while (n > 0) {
        ssize_t got = getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot read the random source");
        }
        out += got;
        n -= static_cast<std::size_t>(got);
    }
}

bool allOf(std::string_view s, std::size_t length, bool (*ok)(char)) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

}  // namespace

BoardCodes newBoardCodes() {
    BoardCodes codes;
    // Bytes of 248 and above are dropped so that every letter is equally likely
    // (248 = 4 * 62).
    while (codes.privateCode.size() < kPrivateCodeLength) {
        unsigned char buf[64];
        fillRandom(buf, sizeof buf);
        for (unsigned char b : buf) {
            // Byte 247 is the highest kept: 247 % 62 = 61, the last letter. The length test passes
            // over what is left of the buffer once the code is full; if too many bytes were
            // dropped, the outer loop draws another 64.
            if (b >= 248 || codes.privateCode.size() == kPrivateCodeLength) continue;
            codes.privateCode += kAlphabet[b % kAlphabet.size()];
        }
    }
    // Each byte makes two digits, 0xa7 giving "a7", so none need dropping here.
    unsigned char pub[kPublicCodeLength / 2];
    fillRandom(pub, sizeof pub);
    for (unsigned char b : pub) {
        codes.publicCode += kHex[b >> 4];
        codes.publicCode += kHex[b & 0x0F];
    }
    return codes;
}

bool isPrivateCodeForm(std::string_view code) {
    return allOf(code, kPrivateCodeLength, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

bool isPublicCodeForm(std::string_view code) {
    return allOf(code, kPublicCodeLength, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool sameCode(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Every byte is looked at whatever the earlier ones were; volatile keeps the compiler
    // from turning the loop back into an early exit.
    volatile unsigned char diff = 0;
    // OR gathers each differing bit, so one unequal byte keeps diff from being 0 to the end.
    for (std::size_t i = 0; i < a.size(); ++i)
        diff = static_cast<unsigned char>(diff | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
    return diff == 0;
}

std::string codeDigest(std::string_view code) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(code.data(), code.size(), md, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("cannot compute a code digest");
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[md[i] >> 4];
        out += kHex[md[i] & 0x0F];
    }
    return out;
}

}  // namespace scores
