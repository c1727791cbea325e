#pragma once
#include <cstdio>
#include <mutex>
#include <string>

namespace scores {

// One line for each request: the time (UTC), the address, the kind of route, the status
// and how long it took. Paths are never written, since they carry the boards' codes;
// the kind ("add", "pipe", "none" for a path that is no route) says enough.
class AccessLog {
public:
    // To `file` (appended) or, when it is empty, standard error. Throws std::runtime_error
    // when the file cannot be opened.
    explicit AccessLog(const std::string& file = {});
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void request(const std::string& address, const std::string& kind, int status, double milliseconds);
    // A line about the service itself (listening, stopping).
    void note(const std::string& text);

private:
    void write(const std::string& line);
    std::mutex mutex_;
    std::FILE* out_;
    bool own_;
};

}  // namespace scores
