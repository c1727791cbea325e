#pragma once
#include <string>
#include <variant>

namespace host {

// One value of the profile. The game keeps 32-bit ints, 32-bit floats and texts under its
// keys, and a key read as another type than it holds reads as that type's zero.
using StoredValue = std::variant<int, float, std::string>;

}  // namespace host
