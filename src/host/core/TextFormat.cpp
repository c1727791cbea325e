#include "host/core/TextFormat.h"

#include <charconv>
#include <cmath>

namespace host {

namespace {
template <class F>
std::string shortest(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // also for -0
    // Whole amounts (coins, ammunition) read as plain digits, never in exponent form.
    if (std::fabs(v) < F(1e15) && std::trunc(v) == v) return std::to_string(static_cast<long long>(v));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string numberText(float v) { return shortest(v); }
std::string numberText(double v) { return shortest(v); }
std::string numberText(int v) { return std::to_string(v); }

}  // namespace host
