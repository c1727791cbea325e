#include "server/ScoreServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/AccessLog.h"
#include "server/Routes.h"
#include "server/RunRecord.h"
#include "server/WorkerPool.h"

namespace scores {

namespace {

using Clock = std::chrono::steady_clock;

// What the handler learnt about the request this thread is serving, for its log line.
struct Served {
    const httplib::Request* request = nullptr;
    Clock::time_point start{};
    std::string kind;
};
thread_local Served served;

std::string trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
}

bool readsOnly(const httplib::Request& req) { return req.method == "GET" || req.method == "HEAD"; }

// What a request's body earns before a byte of it is read: 0 to go on, or the status to
// answer at once. Only a record's POST has a body, with its length given and at most
// kMaxRecordBytes; httplib would otherwise read a body of no stated length to the end of
// the connection, however long.
int bodyRefusal(const httplib::Request& req) {
    bool record = req.method == "POST" && Routes::isRecordTarget(req.target);
    bool chunked = req.has_header("Transfer-Encoding");
    bool hasLength = req.has_header("Content-Length");
    unsigned long long length = 0;
    if (hasLength) {
        const std::string text = req.get_header_value("Content-Length");
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
        // A length that does not parse is refused as the biggest would be.
        if (ec != std::errc() || end != text.data() + text.size()) length = ~0ULL;
    }
    if (!record) return chunked || length > 0 ? 413 : 0;
    if (chunked || !hasLength) return 411;
    return length > kMaxRecordBytes ? 413 : 0;
}

void refuse(httplib::Response& res, int status, const char* allow = nullptr) {
    res.status = status;
    if (allow) res.set_header("Allow", allow);
    // What is left of the body on the connection is not a request: the client goes.
    if (status != 405) res.set_header("Connection", "close");
    std::string text = status == 405 ? "Method Not Allowed" : status == 411 ? "Length Required" : "Payload Too Large";
    text += "\n";
    res.set_content(text, "text/plain; charset=utf-8");
}

void reply(httplib::Response& res, const Reply& r) {
    res.status = r.status;
    res.set_header("Cache-Control", "no-store");
    for (const auto& [key, value] : r.headers) res.set_header(key, value);
    res.set_content(r.body, "text/plain; charset=utf-8");
}

}  // namespace

struct ScoreServer::State {
    State(Routes& r, AccessLog& l, ServerOptions o) : routes(r), log(l), options(o) {}
    Routes& routes;
    AccessLog& log;
    ServerOptions options;
    httplib::Server http;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopRequested = false;
    bool running = false;
    bool stopped = false;

    std::string addressOf(const httplib::Request& req) const {
        if (options.forwardedFor && req.has_header("X-Forwarded-For")) {
            // The proxy appends the address it saw; anything before it the client wrote.
            std::string all = req.get_header_value("X-Forwarded-For");
            auto comma = all.rfind(',');
            std::string last = trim(comma == std::string::npos ? all : all.substr(comma + 1));
            if (!last.empty()) return last;
        }
        return req.remote_addr;
    }
};

ScoreServer::ScoreServer(Routes& routes, AccessLog& log, ServerOptions options)
    : state_(std::make_unique<State>(routes, log, options)) {
    State& s = *state_;
    auto& http = s.http;
    int threads = options.threads;
    int queue = options.queue;
    http.new_task_queue = [threads, queue] {
        return new WorkerPool(static_cast<std::size_t>(threads), static_cast<std::size_t>(queue));
    };
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(2);
    http.set_keep_alive_max_count(20);
    http.set_payload_max_length(kMaxRecordBytes);
    http.set_tcp_nodelay(true);
    // httplib's default also sets SO_REUSEPORT, with which a second service started on the
    // same port by mistake would quietly take half the players (to its own file). Only
    // SO_REUSEADDR: a restart may bind again at once, a second service fails to start.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    // Bodies, lengths and methods are settled here, before httplib reads any body.
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        served = Served{&req, Clock::now(), Routes::isRecordTarget(req.target) ? "record" : "none"};
        if (int status = bodyRefusal(req)) {
            refuse(res, status);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!readsOnly(req) && !(req.method == "POST" && served.kind == "record")) {
            refuse(res, 405, "GET, HEAD");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // A client that asks first (curl does for bigger bodies) hears the same refusal.
    http.set_expect_100_continue_handler([](const httplib::Request& req, httplib::Response& res) {
        int status = bodyRefusal(req);
        if (status == 0) return 100;
        refuse(res, status);
        return status;
    });
    // [\s\S]: the path httplib matches is unescaped, and "." would miss a name's "%0a".
    const char* everything = R"([\s\S]*)";
    http.Get(everything, [&s](const httplib::Request& req, httplib::Response& res) {
        Reply r = s.routes.handle(req.target, s.addressOf(req));
        served.kind = r.kind;
        reply(res, r);
    });
    http.Post(everything, [&s](const httplib::Request& req, httplib::Response& res) {
        Reply r = s.routes.post(req.target, req.body, s.addressOf(req));
        served.kind = r.kind;
        reply(res, r);
    });
    http.set_logger([&s](const httplib::Request& req, const httplib::Response& res) {
        bool ours = served.request == &req;
        double ms = ours ? std::chrono::duration<double, std::milli>(Clock::now() - served.start).count() : 0.0;
        s.log.request(s.addressOf(req), ours ? served.kind : "none", res.status, ms);
        served = Served{};
    });
}

ScoreServer::~ScoreServer() { stop(); }

int ScoreServer::bind(const std::string& host, int port) {
    if (port == 0) return state_->http.bind_to_any_port(host);
    return state_->http.bind_to_port(host, port) ? port : -1;
}

void ScoreServer::run() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopRequested) return;
        s.running = true;
    }
    s.http.listen_after_bind();
    std::lock_guard lock(s.mutex);
    s.running = false;
    s.stopped = true;
    s.changed.notify_all();
}

void ScoreServer::stop() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopRequested) return;
        s.stopRequested = true;
        if (!s.running) return;
    }
    // run() has begun; httplib's stop only works once its loop says it runs.
    while (!s.http.is_running()) {
        {
            std::lock_guard lock(s.mutex);
            if (s.stopped) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    s.http.stop();
}

}  // namespace scores
