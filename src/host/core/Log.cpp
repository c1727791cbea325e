#include "host/core/Log.h"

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

Log::Log(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

Log::~Log() { closeFile(); }

void Log::write(LogLevel level, std::string_view text) {
    ++total_;
    if (lines_.size() >= capacity_) lines_.pop_front();
    lines_.push_back(LogLine{frame_, level, std::string(text)});
    if (file_) {
        std::fprintf(file_, "%llu %s %.*s\n", static_cast<unsigned long long>(frame_), levelName(level),
                     static_cast<int>(text.size()), text.data());
    }
    if (console_ || (consoleErrors_ && level != LogLevel::Info)) {
        std::fprintf(level == LogLevel::Info ? stdout : stderr, "[%s] %.*s\n", levelName(level),
                     static_cast<int>(text.size()), text.data());
    }
}

bool Log::openFile(const std::string& path) {
    closeFile();
    file_ = std::fopen(path.c_str(), "w");
    if (file_) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return file_ != nullptr;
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
