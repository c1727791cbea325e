// A player's name on its way to the leaderboard service: the game escapes it into the
// address, the service unescapes it. Whatever the name, the service must get it back
// exactly, and the escaped text must hold nothing that means something in an address.
#include <string>
#include <string_view>

#include "FuzzApp.h"
#include "host/http/EscapeForAddress.h"
#include "server/NameRules.h"

namespace {
bool fitsInASegment(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~()*+%").find(c) != std::string_view::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view name = fuzzing::asText(data, size);
    std::string escaped = host::escapeForAddress(name);
    for (char c : escaped)
        if (!fitsInASegment(c)) __builtin_trap();
    auto back = scores::unescapeSegment(escaped);
    if (!back || *back != name) __builtin_trap();
    // A name the service takes must come through its whole reading of the segment too.
    std::string why;
    auto taken = scores::nameFromSegment(escaped, &why);
    if (scores::nameProblem(name).empty() != taken.has_value()) __builtin_trap();
    if (taken && *taken != name) __builtin_trap();
    // Whatever a client sends as the segment, unescaped or not.
    (void)scores::nameFromSegment(name, &why);
    return 0;
}
