#pragma once
#include <string>
#include <string_view>

#include "host/core/DataValue.h"

namespace host {

// Parses JSON text into our own value tree. On failure returns false and a message with
// the line and column.
bool parseJson(std::string_view text, DataValue& out, std::string& error);

}  // namespace host
