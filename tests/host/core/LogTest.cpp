/*
 * Checks the log's two outputs: a ring in memory that keeps the newest lines, and a file that is
 * moved aside to ".1" when the next line would take it past its cap. The ring tests compare what
 * is kept after each write. The file tests write numbered lines, read both files back and check
 * that together they hold an unbroken run up to the newest line. linesIn also fails a test when a
 * file ends in a partial line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "support/RunProgram.h"
#include "support/TempFolderTest.h"

using testing_support::readFile;
using testing_support::writeFile;

namespace {

class LogFile : public testing_support::TempFolderTest {};

std::vector<std::string> linesIn(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "a line without its end: " << text.substr(start);
        // The check above records a failure but does not stop. Going on would set start to npos +
        // 1, which wraps to 0, and the loop would begin again from the top.
        if (end == std::string::npos) break;
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Only regular files count, so folders made inside the same place do not disturb the number.
std::size_t filesIn(const std::string& dir) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

}  // namespace

TEST(Log, TheRingKeepsTheNewestLinesAndCountsAll) {
    host::Log log(3);
    for (int i = 1; i <= 5; ++i) log.info("line " + std::to_string(i));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"line 3", "line 4", "line 5"}));
    // The total counts the two lines the ring has dropped as well.
    EXPECT_EQ(log.totalWritten(), 5u);
}

// The ring's order, frames and levels through every way of reading it, while it fills,
// once it wraps and after it is cleared.
TEST(Log, TheLinesReadOldestFirstWhileFillingWrappingAndAfterAClear) {
    host::Log log(3);
    // Reads the lines by index and by iterator and requires the same order from both, since each
    // has to find the oldest line once the ring has wrapped.
    auto read = [&] {
        std::string byIndex, byLoop;
        for (std::size_t i = 0; i < log.lines().size(); ++i) byIndex += log.lines()[i].text + ";";
        for (const host::LogLine& l : log.lines()) byLoop += l.text + ";";
        EXPECT_EQ(byIndex, byLoop);
        return byIndex;
    };
    struct Step {
        const char* line;  // null: clear
        const char* kept;
    };
    // With room for three, "d" pushes out "a". The clear comes after five lines, when the ring has
    // already wrapped, so "e" to "h" show that filling and wrapping work afresh from there.
    const Step steps[] = {{"a", "a;"},       {"b", "a;b;"}, {"c", "a;b;c;"},   {"d", "b;c;d;"},
                          {"a longer line than fits in place", "c;d;a longer line than fits in place;"},
                          {nullptr, ""},     {"e", "e;"},   {"f", "e;f;"},     {"g", "e;f;g;"},
                          {"h", "f;g;h;"}};
    std::uint64_t frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line ? s.line : "clear");
        if (s.line) {
            // A new frame number for each line tells the newest line from one left in a reused
            // place.
            log.setFrame(++frame);
            log.warning(s.line);
            EXPECT_EQ(log.lines().back().frame, frame);
            EXPECT_EQ(log.lines().back().level, host::LogLevel::Warning);
        } else {
            log.clear();
        }
        EXPECT_EQ(read(), s.kept);
    }
}

TEST_F(LogFile, PastItsCapTheFileMovesAsideWholeLinesAtATime) {
    struct Case {
        const char* what;
        std::uint64_t cap;
        std::size_t lines;
        std::size_t textLength;
    };
    // A line in the file is "7 info ", its text and the newline.
    for (Case c : {Case{"many short lines", 200, 100, 5}, Case{"lines that just fit", 40, 12, 32},
                   Case{"lines longer than the cap", 16, 5, 30}, Case{"no cap reached", 100000, 50, 10}}) {
        SCOPED_TRACE(c.what);
        auto textOf = [&c](std::size_t i) {
            std::string n = std::to_string(i);
            return n + std::string(c.textLength - n.size(), '.');
        };
        std::string folder = dir + "/" + c.what;
        std::filesystem::create_directories(folder);
        std::string path = folder + "/game.log";
        {
            // The log lives only in this block, so it is gone before the files are read.
            host::Log log(10);
            ASSERT_TRUE(log.openFile(path));
            log.setMaxFileBytes(c.cap);
            log.setFrame(7);
            for (std::size_t i = 0; i < c.lines; ++i) log.info(textOf(i));
        }
        std::string current = readFile(path), older = readFile(path + ".1");
        EXPECT_LE(filesIn(folder), 2u);
        // "7 info " is 7 bytes and the newline 1, so text of length 5 makes 13 bytes and text of
        // length 32 exactly the cap of 40.
        const std::uint64_t lineBytes = 7 + c.textLength + 1;
        // A file is moved aside just when all the lines together pass the cap: 100 lines of 13
        // bytes are 1300, over 200, while 50 lines of 18 bytes are 900, well under 100000.
        EXPECT_EQ(older.empty(), lineBytes * c.lines <= c.cap);
        for (const std::string* text : {&current, &older})
            EXPECT_LE(text->size(), std::max(c.cap, lineBytes)) << "only a line longer than the cap goes past it, alone";
        // The file that goes on ends with the newest line; the one moved aside holds the
        // lines just before, each whole.
        std::vector<std::string> tail = linesIn(older), now = linesIn(current);
        ASSERT_FALSE(now.empty());
        // The older file comes first, so the joined list runs from old to new.
        tail.insert(tail.end(), now.begin(), now.end());
        // Counts back from the newest line: if 25 of 100 lines are left, the first must be number
        // 75 and the last 99.
        for (std::size_t k = 0; k < tail.size(); ++k)
            EXPECT_EQ(tail[k], "7 info " + textOf(c.lines - tail.size() + k));
    }
}

TEST_F(LogFile, AnOlderFileAsideIsReplaced) {
    std::string path = dir + "/game.log";
    writeFile(path + ".1", "from an earlier run\n");
    host::Log log(10);
    ASSERT_TRUE(log.openFile(path));
    // The first line takes exactly 30 bytes with its frame, level and newline, so it fits. The
    // second cannot join it and forces the move, which has to replace the ".1" file already there.
    log.setMaxFileBytes(30);
    log.info("first line of this run");
    log.info("second line of this run");
    // The log is still alive here, so the file is closed before it is read.
    log.closeFile();
    EXPECT_EQ(readFile(path + ".1"), "0 info first line of this run\n");
    EXPECT_EQ(readFile(path), "0 info second line of this run\n");
    EXPECT_EQ(filesIn(dir), 2u);
}
