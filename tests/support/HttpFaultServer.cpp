/*
 * Serves HTTP on the loopback address and misbehaves on request: the first segment of the
 * requested path picks the fault. One thread accepts connections and gives each its own worker,
 * which reads one request, sends one response and closes. Waits on sockets are cut into 20 ms
 * slices that recheck stopping_, and stalled workers sleep on a condition variable until release,
 * so the destructor can end and join every thread.
 */
#include "support/HttpFaultServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>

namespace testing_support {

namespace {

// Also the size of one chunk in the "chunked" fault, whose hex length line must change along with
// it.
constexpr std::size_t kPiece = 64 * 1024;

// 100 MB of "x" packed with gzip, made once: the packed form is about 100 KB.
const std::string& gzipBomb() {
    // A static local is initialised once even when several workers ask together; the others wait
    // for the first to finish packing.
    static const std::string packed = [] {
        std::string out;
        z_stream z{};
        // 15 window bits, +16 for a gzip wrapper.
        if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return out;
        std::string in(kPiece, 'x');
        char buffer[kPiece];
        for (std::uint64_t left = HttpFaultServer::kHugeBytes; left > 0;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
            left -= n;
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(n);
            // The last piece goes in with Z_FINISH, which makes deflate write out what it still
            // holds and the gzip trailer.
            const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
            // A completely filled buffer may mean more output is pending, so deflate is called
            // again until it leaves room.
            do {
                z.next_out = reinterpret_cast<Bytef*>(buffer);
                z.avail_out = sizeof buffer;
                deflate(&z, flush);
                out.append(buffer, sizeof buffer - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        return out;
    }();
    return packed;
}

// "/gzip/a" gives "gzip" and "/" gives an empty string. A query is not cut off, so "/ok?a=1" gives
// "ok?a=1", which matches no fault.
std::string firstSegment(std::string_view target) {
    if (target.starts_with('/')) target.remove_prefix(1);
    return std::string(target.substr(0, target.find('/')));
}

}  // namespace

HttpFaultServer::HttpFaultServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port was left at zero, so the system picks a free one and getsockname reads back which.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listenFd_, 64) == 0 &&
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port_ = ntohs(a.sin_port);
    // Started last, because acceptLoop reads port_ and listenFd_ from the new thread.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpFaultServer::~HttpFaultServer() {
    // The order matters: the flag ends the polling loops and release wakes the stalled workers,
    // without which the joins would have to wait for them. The listening socket is closed last,
    // when the acceptor no longer polls it.
    stopping_ = true;
    release();
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    if (listenFd_ >= 0) close(listenFd_);
}

std::string HttpFaultServer::url(std::string_view path) const {
    std::string u = "http://127.0.0.1:";
    u += std::to_string(port_);
    u += path;
    return u;
}

int HttpFaultServer::closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    // Bound but never listening: connections to it are refused.
    close(fd);
    return port;
}

void HttpFaultServer::release() {
    {
        std::lock_guard lock(mutex_);
        // Nothing here sets this back, so a stall that begins after the release returns at once.
        isReleased_ = true;
    }
    released_.notify_all();
}

void HttpFaultServer::acceptLoop() {
    while (!stopping_ && port_ > 0) {
        pollfd p{listenFd_, POLLIN, 0};
        // The timeout lets the loop notice stopping_ even when no client connects.
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // A real server's unsent data waits on its own machine. Over loopback it waits in
        // this process's kernel, and the client's close, which answers the data still coming
        // with a reset, frees it on the client's thread: a flooding server with the
        // megabytes loopback lets a socket queue would bill their freeing to the game's
        // frame. A send queue of the size the game's receive buffer has keeps it fair.
        int sendBytes = 64 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes);
        // Counted before the worker starts, so that a quick worker cannot subtract itself first.
        ++open_;
        // The acceptor alone touches the list; the destructor joins it first.
        workers_.emplace_back([this, fd] {
            serve(fd);
            close(fd);
            --open_;
        });
    }
}

void HttpFaultServer::stall() {
    std::unique_lock lock(mutex_);
    // The predicate covers a release that came before the wait as well as spurious wakeups. The
    // ten seconds bound the stall if nobody calls release.
    released_.wait_for(lock, std::chrono::seconds(10), [this] { return isReleased_; });
}

// False means the server is stopping or the connection failed, and callers then give up on the
// rest of the response.
bool HttpFaultServer::sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (stopping_) return false;
        // Waits in short slices, so that a client that stops reading cannot hold up the end.
        pollfd p{fd, POLLOUT, 0};
        int ready = poll(&p, 1, 20);
        if (ready < 0) return false;
        if (ready == 0) continue;
        if (p.revents & (POLLERR | POLLHUP)) return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. MSG_DONTWAIT keeps a large send from blocking past the
        // slice; it may take only part of the bytes, and the loop sends the rest.
        ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        // Counts bytes the kernel accepted, which the client may not have read yet.
        sent_ += static_cast<std::uint64_t>(n);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A count of 150000 goes out as 65536, 65536 and 18928 bytes.
bool HttpFaultServer::sendRepeated(int fd, char c, std::uint64_t count) {
    const std::string piece(kPiece, c);
    while (count > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kPiece));
        if (!sendAll(fd, std::string_view(piece).substr(0, n))) return false;
        count -= n;
    }
    return true;
}

void HttpFaultServer::serve(int fd) {
    // The request: up to the blank line after its headers.
    std::string request;
    char buffer[4096];
    // The whole text is searched each time because the blank line can be split between two reads.
    // The size limit stops a request whose headers never end.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !stopping_) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, 20);
        if (ready < 0) return;
        if (ready == 0) continue;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t space = request.find(' ');
    if (space == std::string::npos) return;
    const std::size_t end = request.find(' ', space + 1);
    // For "GET /huge HTTP/1.1" the spaces are at 3 and 9, so five characters from 4 give "/huge".
    // Without a second space the rest of the request is taken.
    const std::string fault = firstSegment(std::string_view(request).substr(space + 1, end - space - 1));
    ++requests_;

    const std::string huge = std::to_string(kHugeBytes);
    // Ends the header block, so further fields must be packed into the field argument, as the gzip
    // fault does.
    auto header = [](std::string_view field, std::string_view value) {
        std::string h = "HTTP/1.1 200 OK\r\n";
        h += field;
        h += value;
        h += "\r\n\r\n";
        return h;
    };
    if (fault == "ok") {
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 13\r\nConnection: close\r\n\r\nAnn|12\nBo|7\n\n");
    } else if (fault == "stall") {
        // Not a byte is sent: after the wait the client just sees the connection end.
        stall();
    } else if (fault == "trickle") {
        // Ten of the promised 1000 bytes arrive, so the client is left waiting for the other 990.
        if (sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789")) stall();
    } else if (fault == "error") {
        sendAll(fd, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 12\r\nConnection: close\r\n\r\nserver broke");
    } else if (fault == "garbage") {
        std::string noise;
        // Computed rather than random, so each run sends the same bytes, and they do not begin
        // with a status line.
        for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
        sendAll(fd, noise);
    } else if (fault == "huge") {
        if (sendAll(fd, header("Content-Length: ", huge))) sendRepeated(fd, 'x', kHugeBytes);
    } else if (fault == "chunked") {
        if (!sendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
        const std::string head = "10000\r\n";  // 64 KiB, in hex
        const std::string piece(kPiece, 'x');
        // Only whole chunks are sent, and testing left before the subtraction keeps the unsigned
        // count from wrapping.
        for (std::uint64_t left = kHugeBytes; left >= kPiece; left -= kPiece)
            if (!sendAll(fd, head) || !sendAll(fd, piece) || !sendAll(fd, "\r\n")) return;
        sendAll(fd, "0\r\n\r\n");
    } else if (fault == "unsized") {
        // With neither a length nor chunks, only the close of the connection marks the end of the
        // body.
        if (sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) sendRepeated(fd, 'x', kHugeBytes);
    } else if (fault == "headers") {
        if (!sendAll(fd, "HTTP/1.1 200 OK\r\n")) return;
        std::string line = "X-Filler: ";
        line.append(1000, 'h');
        line += "\r\n";
        // Each line is 1012 bytes, and the blank line that would finish the headers comes only
        // after the full amount.
        for (std::uint64_t sent = 0; sent < kHugeBytes; sent += line.size())
            if (!sendAll(fd, line)) return;
        sendAll(fd, "Content-Length: 0\r\n\r\n");
    } else if (fault == "longheader") {
        // Here the bulk is one endless header value rather than many short lines.
        if (sendAll(fd, "HTTP/1.1 200 OK\r\nX-Filler: ") && sendRepeated(fd, 'h', kHugeBytes))
            sendAll(fd, "\r\nContent-Length: 0\r\n\r\n");
    } else if (fault == "gzip") {
        const std::string& body = gzipBomb();
        // The length is that of the packed body, so it gives no hint of the size after unpacking.
        if (sendAll(fd, header("Content-Encoding: gzip\r\nContent-Length: ", std::to_string(body.size())))) sendAll(fd, body);
    } else {
        sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    // Half-close and let the client see the end before the socket goes.
    shutdown(fd, SHUT_WR);
}

}  // namespace testing_support
