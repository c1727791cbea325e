#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/http/HttpRequest.h"
#include "support/TestApp.h"

namespace httplib {
class Server;
}

namespace testing_support {

// A web server on 127.0.0.1 at a free port, in its own thread, for the HTTP client's
// tests. Paths:
//   /hello          200 "Hello, Ronin"
//   /status/<code>  that status, body "status <code>"
//   /redirect       302 to /hello
//   /hold           answers 200 "held" only after release() (or after 10 s)
//   /echo/...       200 with the request's target exactly as it arrived
//   /bytes/<n>      200 with n bytes of "x"
//   /lb/...         a leaderboard service stand-in: the reply and status set with
//                   setBoardReply (200 and an empty body at first); POSTs to it are kept
//                   (posts()) and answered 200 "OK"
//   POST /echo-body 200 with the request's Content-Type, a line feed and its body
class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path) const;
    // The targets of the requests that arrived, in order.
    std::vector<std::string> targets() const;
    void release();
    void setBoardReply(std::string body, int status = 200);

    struct Post {
        std::string target, contentType, body;
    };
    // The POSTs that reached /lb/, in order.
    std::vector<Post> posts() const;

    // A port on 127.0.0.1 that nothing listens on.
    static int closedPort();

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    std::vector<std::string> targets_;
    std::string boardReply_;
    std::vector<Post> posts_;
    int boardStatus_ = 200;
};

// Runs frames (with short real pauses, so the transfer can move) until the request is
// done or `seconds` of real time have passed. Returns whether it is done.
bool stepUntilDone(TestApp& t, const host::HttpRequest& r, double seconds = 5);
// The same for any condition.
bool stepUntil(TestApp& t, const std::function<bool()>& condition, double seconds = 5);

}  // namespace testing_support
