#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    std::uint64_t frame = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

// Every diagnostic line is kept: the game writes several per frame, so lines go to a ring
// buffer in memory (tests read it), optionally to a file, and to the console only when asked.
// Neither grows without bound: the ring drops its oldest line, and the file, once past its
// cap, becomes <file>.1 (replacing an older one) while a new file begins.
class Log {
public:
    static constexpr std::uint64_t kDefaultMaxFileBytes = 1 << 20;

    explicit Log(std::size_t capacity);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Opens (truncates) a log file; false when it cannot be opened.
    bool openFile(const std::string& path);
    void closeFile();
    // A line that would take the file past `bytes` starts the next file instead, so a line
    // is never split; one longer than the cap gets a file of its own. 0: no cap.
    void setMaxFileBytes(std::uint64_t bytes) { maxFileBytes_ = bytes; }
    std::uint64_t maxFileBytes() const { return maxFileBytes_; }
    void setConsole(bool on) { console_ = on; }
    // Warnings and errors go to stderr even when the console is quiet.
    void setConsoleErrors(bool on) { consoleErrors_ = on; }
    void setFrame(std::uint64_t frame) { frame_ = frame; }

    const std::deque<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    std::size_t count(std::string_view exact) const;
    bool contains(std::string_view exact) const { return count(exact) > 0; }
    // Lines containing `part` anywhere.
    std::size_t countContaining(std::string_view part) const;
    void clear() { lines_.clear(); }
    std::uint64_t totalWritten() const { return total_; }

private:
    void writeToFile(std::string_view line);
    void startNextFile();

    std::size_t capacity_;
    std::deque<LogLine> lines_;
    std::FILE* file_ = nullptr;
    std::string filePath_;
    std::uint64_t fileBytes_ = 0;
    std::uint64_t maxFileBytes_ = kDefaultMaxFileBytes;
    std::string fileLine_;
    bool console_ = false;
    bool consoleErrors_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace host
