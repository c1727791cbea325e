#pragma once
#include <string>
#include <string_view>

namespace host {

// A text made fit for one segment of a web address, the way the leaderboard service reads
// it: the text's UTF-8 bytes one by one; a space becomes "+"; control bytes, bytes above
// 0x7E and the printable characters that mean something in an address
// (@ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] `) become "%" and two lowercase hex
// digits; letters, digits and - . _ ~ ( ) * stay as they are.
std::string escapeForAddress(std::string_view text);

}  // namespace host
