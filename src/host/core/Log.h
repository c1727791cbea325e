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
class Log {
public:
    explicit Log(std::size_t capacity = 200000);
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
    std::size_t capacity_;
    std::deque<LogLine> lines_;
    std::FILE* file_ = nullptr;
    bool console_ = false;
    bool consoleErrors_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace host
