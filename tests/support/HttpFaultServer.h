#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

// A web server on 127.0.0.1 that misbehaves on purpose, for the network's bad days: each
// path asks for one fault, by its first segment, so "/huge/lb/" is a leaderboard address
// whose every reply is 100 MB. It speaks on bare sockets (a request read, then bytes
// written), because a proper server library will not break the protocol for us.
//   /ok/...          200 with two leaderboard entries (the good day, to compare with)
//   /stall/...       reads the request and answers nothing until release(), 10 s, or the end
//   /trickle/...     the headers and 10 bytes of a 1,000-byte body, then nothing (as stall)
//   /error/...       500 Internal Server Error with a short body
//   /garbage/...     bytes that are no HTTP reply, then closes
//   /huge/...        200 with a body of 100 MB, its length announced
//   /chunked/...     200 with a body of 100 MB in 64 KiB chunks, no length announced
//   /unsized/...     200 with a body of 100 MB, neither length nor chunks (ends at the close)
//   /headers/...     200 with header lines that go on for 100 MB
//   /longheader/...  200 with one header line of 100 MB
//   /gzip/...        200 with a gzip body of about 100 KB that unpacks to 100 MB
// Anything else gets 404. A server that refuses the connection is closedPort().
//
// Writing stops as soon as the client closes, so bytesSent() tells how much a client took
// before it gave up (the kernel's socket buffers on top).
class HttpFaultServer {
public:
    static constexpr std::uint64_t kHugeBytes = std::uint64_t{100} << 20;

    HttpFaultServer();
    ~HttpFaultServer();
    HttpFaultServer(const HttpFaultServer&) = delete;
    HttpFaultServer& operator=(const HttpFaultServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path) const;
    // Lets every stalled reply go: its connection closes without an answer.
    void release();
    // Requests whose request line has arrived.
    std::size_t requests() const { return requests_.load(); }
    // Bytes written to every client so far.
    std::uint64_t bytesSent() const { return sent_.load(); }
    // Connections being answered now.
    std::size_t openConnections() const { return open_.load(); }

    // A port on 127.0.0.1 that nothing listens on.
    static int closedPort();

private:
    void acceptLoop();
    void serve(int fd);
    bool sendAll(int fd, std::string_view bytes);
    bool sendRepeated(int fd, char c, std::uint64_t count);
    void stall();

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> requests_{0};
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<std::size_t> open_{0};
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

}  // namespace testing_support
