#pragma once
#include <cstdint>
#include <cstdio>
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

// The kept lines, oldest first. A ring: once full, the oldest line's slot (and the room of
// its text) takes the next line, so the game's line or two a frame costs the heap nothing.
class LogLines {
public:
    explicit LogLines(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const LogLine& operator[](std::size_t i) const { return slots_[(start_ + i) % slots_.size()]; }
    const LogLine& front() const { return (*this)[0]; }
    const LogLine& back() const { return (*this)[size_ - 1]; }

    class const_iterator {
    public:
        const_iterator(const LogLines* lines, std::size_t i) : lines_(lines), i_(i) {}
        const LogLine& operator*() const { return (*lines_)[i_]; }
        const LogLine* operator->() const { return &(*lines_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const LogLines* lines_;
        std::size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    // The slot of a new line at the end, the oldest dropped when full.
    LogLine& push();
    void clear() {
        start_ = 0;
        size_ = 0;
    }

private:
    std::size_t capacity_;
    std::vector<LogLine> slots_;
    std::size_t start_ = 0, size_ = 0;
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

    const LogLines& lines() const { return lines_; }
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

    LogLines lines_;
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
