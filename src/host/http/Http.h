#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "host/core/Service.h"
#include "host/http/HttpAddress.h"
#include "host/http/HttpRequest.h"

namespace host {

class App;

// Web requests that never hold up a frame: GETs (and POSTs) on libcurl's multi interface, moved on a
// little at the start of every frame. A request is seen done in a later frame than the
// one that made it. Connect and total timeouts come from the settings "http.connectTimeout"
// and "http.timeout" (seconds), the largest reply taken from "http.maxBody" (bytes);
// HTTPS checks the server against the system's certificates; only http and https addresses are followed, redirects included.
//
// Nothing is called back: whoever holds the request looks at it (a routine awaits it).
// A request nobody holds any more is dropped at the next frame, so a routine that ends
// with its object leaves no transfer behind.
class Http : public Service {
public:
    explicit Http(App& app);
    ~Http() override;
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    std::shared_ptr<HttpRequest> get(const HttpAddress& address);
    // A POST of `body` (at most kMaxPostBody bytes; a larger one ends as an error without
    // being sent) with the given Content-Type. Its reply is bounded like a GET's;
    // redirects are not followed.
    std::shared_ptr<HttpRequest> post(const HttpAddress& address, std::string body, std::string_view contentType);

    // Transfers still running (or finished and waiting to be seen next frame).
    std::size_t activeCount() const;
    // Whether libcurl has been set up: it is, at the first request.
    bool started() const;

    void frameBegin() override;

    static constexpr double kDefaultConnectTimeout = 10;
    static constexpr double kDefaultTimeout = 30;
    // Replies above this many bytes ("http.maxBody") end as errors.
    static constexpr std::size_t kDefaultMaxBody = 1 << 20;
    static constexpr std::size_t kMaxPostBody = 1 << 20;
    // Header bytes of one request, redirects included, past which it ends as an error.
    static constexpr std::size_t kMaxHeaderBytes = 100 * 1024;

private:
    struct Transfer;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
