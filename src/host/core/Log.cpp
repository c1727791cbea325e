/*
 * A line goes into a ring of reused slots, then to the file if one is open, then to the console if
 * asked for. Before a file write the line's length is checked against the cap; a file that would
 * pass it is renamed and a new one opened under the same path. If that opening fails, file_ stays
 * null and later lines skip the file.
 */
#include "host/core/Log.h"

#include <filesystem>

namespace host {

namespace {
const char* levelName(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

LogLine& LogLines::push() {
    // After clear() the slots still exist and are filled again, old text included, so the caller
    // must overwrite each field.
    if (size_ < slots_.size()) return slots_[(start_ + size_++) % slots_.size()];
    if (slots_.size() < capacity_) {
        ++size_;
        // start_ moves only once the ring is full, so it is still 0 here and the appended slot is
        // the newest.
        return slots_.emplace_back();
    }
    LogLine& oldest = slots_[start_];
    // With three full slots and start_ 0, slot 0 takes the new line and the reading order becomes
    // 1, 2, 0.
    start_ = (start_ + 1) % slots_.size();
    return oldest;
}

Log::Log(std::size_t capacity) : lines_(capacity) {}

Log::~Log() { closeFile(); }

void Log::write(LogLevel level, std::string_view text) {
    ++total_;
    LogLine& line = lines_.push();
    line.frame = frame_;
    line.level = level;
    line.text.assign(text);
    if (file_) {
        fileLine_ = std::to_string(frame_);
        fileLine_ += ' ';
        fileLine_ += levelName(level);
        fileLine_ += ' ';
        fileLine_ += text;
        fileLine_ += '\n';
        writeToFile(fileLine_);
    }
    if (console_ || (consoleErrors_ && level != LogLevel::Info)) {
        std::fprintf(level == LogLevel::Info ? stdout : stderr, "[%s] %.*s\n", levelName(level),
                     static_cast<int>(text.size()), text.data());
    }
}

void Log::writeToFile(std::string_view line) {
    // With a cap of 100 and 90 bytes written, a 20-byte line starts the next file.
    if (maxFileBytes_ > 0 && fileBytes_ > 0 && fileBytes_ + line.size() > maxFileBytes_) {
        startNextFile();
        if (!file_) return;
    }
    std::fwrite(line.data(), 1, line.size(), file_);
    fileBytes_ += line.size();
}

void Log::startNextFile() {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    // The error code form doesn't throw; if the rename fails, the fopen below empties the existing
    // file instead.
    std::filesystem::rename(filePath_, filePath_ + ".1", ec);
    file_ = std::fopen(filePath_.c_str(), "w");
    fileBytes_ = 0;
    if (file_)
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    else
        // Nothing else is left to say it: the lines from here on are in memory only.
        std::fprintf(stderr, "log: cannot start a new log file %s\n", filePath_.c_str());
}

bool Log::openFile(const std::string& path) {
    closeFile();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    // setvbuf must come before any other use of the stream. Lines may stay in this 64 KiB buffer
    // until it fills or the file is closed.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    filePath_ = path;
    fileBytes_ = 0;
    return true;
}

void Log::closeFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

std::vector<std::string> Log::texts() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

std::size_t Log::count(std::string_view exact) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.text == exact) ++n;
    return n;
}

std::size_t Log::countContaining(std::string_view part) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace host
