#pragma once
#include <cstdint>
#include <string>

namespace host {

// One GET under way. Http::get hands it out at once; it is done in a later frame, with
// the reply's body or an error text. A routine waits for it with
// `auto r = co_await http.get(address);`.
class HttpRequest {
public:
    bool done() const { return done_; }
    // Done, and neither the transfer failed nor the status was 400 or above.
    bool ok() const { return done_ && error_.empty(); }
    // The reply's body (also for an error status).
    const std::string& body() const { return body_; }
    // Empty on success; "<code> <reason phrase>" for a status of 400 or above ("404 Not
    // Found"); curl's message for a failed transfer ("Couldn't connect to server").
    const std::string& error() const { return error_; }
    // The reply's HTTP status, 0 when none arrived.
    int status() const { return status_; }
    // The address as it may be shown: secret parts read "***".
    const std::string& address() const { return address_; }

private:
    friend class Http;
    bool done_ = false;
    int status_ = 0;
    std::string body_;
    std::string error_;
    std::string address_;
};

}  // namespace host
