#pragma once
#include <string>

namespace host {

// Numbers as the game shows them: the shortest form that reads back to the same value,
// so 100 shows as "100", 12.5 as "12.5" and -5 as "-5".
std::string numberText(float v);
std::string numberText(double v);
std::string numberText(int v);

}  // namespace host
