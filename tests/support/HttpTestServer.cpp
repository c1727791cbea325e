/*
 * Runs an HTTP server on its own thread and answers a fixed set of test paths. The constructor
 * registers the handlers, binds a port, starts the thread and returns once the server is running.
 * Handlers run on server threads while tests read from theirs, so the recorded requests, the board
 * reply and the hold flag share one mutex, and the accessors return copies. The step helpers at
 * the end run an app's frames until a condition holds.
 */
#include "support/HttpTestServer.h"

#include <httplib.h>

#include <chrono>

#include "support/HttpFaultServer.h"

namespace testing_support {

HttpTestServer::HttpTestServer() : server_(std::make_unique<httplib::Server>()) {
    auto& s = *server_;
    s.set_logger([this](const httplib::Request& req, const httplib::Response&) {
        std::lock_guard lock(mutex_);
        targets_.push_back(req.target);
    });
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("Hello, Ronin", "text/plain"); });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        // Waiting lets go of the mutex, so other handlers and release() can still take it. The
        // flag stays set, so a request that comes after release() is answered at once.
        released_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
        res.set_content("held", "text/plain");
    });
    s.Get(R"(/echo/.*)", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.target, "text/plain"); });
    s.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    s.Get(R"(/lb/.*)", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        res.status = boardStatus_;
        res.set_content(boardReply_, "text/plain");
    });
    s.Post(R"(/lb/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        posts_.push_back({req.target, req.get_header_value("Content-Type"), req.body});
        res.set_content("OK", "text/plain");
    });
    s.Post("/echo-body", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + "\n" + req.body, "text/plain");
    });
    // Binding before the thread starts means port_ is known by the time the constructor returns. A
    // failed bind gives no positive port, and the wait below is then skipped, or it would never
    // end.
    port_ = s.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (port_ > 0 && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpTestServer::setBoardReply(std::string body, int status) {
    std::lock_guard lock(mutex_);
    boardReply_ = std::move(body);
    boardStatus_ = status;
}

HttpTestServer::~HttpTestServer() {
    // Must come before stop and join: a handler still waiting in /hold would keep the server
    // thread busy for up to 10 s.
    release();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpTestServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<HttpTestServer::Post> HttpTestServer::posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
}

std::vector<std::string> HttpTestServer::targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

void HttpTestServer::release() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    released_.notify_all();
}

int HttpTestServer::closedPort() { return HttpFaultServer::closedPort(); }

bool stepUntil(TestApp& t, const std::function<bool()>& condition, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds runs no frame, and one
    // met by the last step still counts.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        t.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool stepUntilDone(TestApp& t, const host::HttpRequest& r, double seconds) {
    return stepUntil(t, [&r] { return r.done(); }, seconds);
}

}  // namespace testing_support
