/*
 * Builds the full address and its showable twin side by side, and masks the secrets it has kept
 * wherever they turn up in other text.
 */
#include "host/http/HttpAddress.h"

namespace host {

HttpAddress& HttpAddress::add(std::string_view text) {
    full_ += text;
    shown_ += text;
    return *this;
}

HttpAddress& HttpAddress::addSecret(std::string_view text) {
    full_ += text;
    shown_ += kMark;
    // An empty secret would match everywhere and keep hide() looping forever.
    if (!text.empty()) secrets_.emplace_back(text);
    return *this;
}

std::string HttpAddress::hide(std::string_view text) const {
    std::string out(text);
    for (const auto& s : secrets_) {
        for (std::size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + kMark.size()))
            out.replace(at, s.size(), kMark);
    }
    return out;
}

}  // namespace host
