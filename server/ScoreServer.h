#pragma once
#include <memory>
#include <string>

namespace scores {

class Routes;
class AccessLog;

struct ServerOptions {
    int threads = 8;
    int queue = 64;
    bool forwardedFor = false;  // take the address from X-Forwarded-For (behind a proxy)
};

// The routes on HTTP (cpp-httplib): GET (and HEAD), and POST for a recorded run only;
// no other request has a body, and a record's is refused unread past kMaxRecordBytes or
// without a length; bounded request lines and headers, a fixed number of threads with a bounded queue, read and
// write timeouts so that a slow client cannot keep a thread, and a log line for every
// request.
class ScoreServer {
public:
    ScoreServer(Routes& routes, AccessLog& log, ServerOptions options = {});
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Binds `host:port` (port 0: a free one); the port bound, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); the requests under way when it comes are finished and answered.
    void run();
    // From any thread, before, during or after run().
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace scores
