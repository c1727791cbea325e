/*
 * Escapes in one pass over the bytes, so a character of several bytes becomes several escapes: é
 * (C3 A9) gives "%c3%a9".
 */
#include "host/http/EscapeForAddress.h"

namespace host {

namespace {
constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
constexpr char kHex[] = "0123456789abcdef";
}  // namespace

std::string escapeForAddress(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        // Unsigned, because a negative char shifted right would index outside kHex.
        auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out += '+';
        } else if (b < 0x20 || b > 0x7E || kReserved.find(c) != std::string_view::npos) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace host
