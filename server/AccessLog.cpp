/*
 * Builds one text line for each request or service note, stamped with the UTC time, and appends it
 * to a file or to standard error. request() and note() put the whole line together first and hand
 * it to write(), which alone writes to the stream and does so under the mutex, so threads can log
 * at once without mixing their lines.
 */
#include "server/AccessLog.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace scores {

namespace {

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // A time_t holds whole seconds, so the milliseconds come from the same clock reading: a count
    // of 1234567 leaves 567.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
    return out;
}

}  // namespace

AccessLog::AccessLog(const std::string& file) : out_(stderr), own_(false) {
    if (file.empty()) return;
    out_ = std::fopen(file.c_str(), "a");
    if (!out_) {
        std::string message = "cannot open the log ";
        message += file;
        throw std::runtime_error(message);
    }
    own_ = true;
}

AccessLog::~AccessLog() {
    if (own_) std::fclose(out_);
}

void AccessLog::request(const std::string& address, const std::string& kind, int status, double milliseconds) {
    char figures[48];
    std::snprintf(figures, sizeof figures, " %d %.2fms", status, milliseconds);
    std::string line = timestamp();
    line += ' ';
    line += address.empty() ? "-" : address;
    line += ' ';
    line += kind;
    line += figures;
    write(line);
}

void AccessLog::note(const std::string& text) {
    std::string line = timestamp();
    line += " service ";
    line += text;
    write(line);
}

void AccessLog::write(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    // Flushed at each line, so nothing logged waits in the process's buffer if it is killed.
    std::fflush(out_);
}

}  // namespace scores
