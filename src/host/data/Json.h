#pragma once
#include <string>
#include <string_view>

#include "host/core/DataValue.h"

namespace host {

// Lists and objects inside each other at most this deep. Far more than any data file
// needs, and little enough that the readers, which walk the tree recursively, never run
// the stack out on a runaway file.
inline constexpr int kMaxJsonDepth = 256;

// Parses JSON text into our own value tree. On failure returns false and a message with
// the line and column (or, for text nested deeper than kMaxJsonDepth, saying so).
bool parseJson(std::string_view text, DataValue& out, std::string& error);

}  // namespace host
