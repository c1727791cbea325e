#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A web address put together from parts, some of them secret (the leaderboard's private
// write code). Requests use the whole text; logs and error texts only ever see the form in
// which each secret part reads "***".
//
//     HttpAddress a(webURL);
//     a.addSecret(privateCode).add("/add/").add(escapeForAddress(name)).add("/").add("12");
class HttpAddress {
public:
    HttpAddress() = default;
    // An address with nothing secret in it.
    HttpAddress(std::string text) : full_(text), shown_(std::move(text)) {}
    HttpAddress(const char* text) : HttpAddress(std::string(text)) {}

    HttpAddress& add(std::string_view text);
    HttpAddress& addSecret(std::string_view text);

    const std::string& full() const { return full_; }
    const std::string& shown() const { return shown_; }
    // `text` with every secret part of this address replaced by the mark.
    std::string hide(std::string_view text) const;

    static constexpr std::string_view kMark = "***";

private:
    std::string full_;
    std::string shown_;
    std::vector<std::string> secrets_;
};

}  // namespace host
