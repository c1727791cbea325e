/*
 * Tests the data formatter at three levels: the layout of single texts, the messages for broken
 * ones, and the command that works on files and folders. The layout cases and the game's own data
 * files go through the same two checks: formatting a second time changes nothing, and
 * host::parseJson reads the same values before and after. meaning() makes that second check
 * possible by turning a parsed value into a comparable string. The command tests call
 * dataformat::run() in this process, on a temporary folder, and look at its exit code, its two
 * output streams and the files left behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DataFormat.h"
#include "host/data/Json.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

// A failure is recorded with the formatter's message and the test goes on with an empty string, so
// the comparisons after it may fail as well.
std::string formatted(const std::string& text) {
    std::string error;
    auto out = dataformat::formatText(text, "case.json", error);
    EXPECT_TRUE(out) << error;
    return out.value_or("");
}

// Everything the game's own loader reads from a value, written out so that two values
// compare equal exactly when the game cannot tell them apart.
std::string dump(const host::DataValue& v) {
    using K = host::DataValue::Kind;
    switch (v.kind()) {
    case K::Null: return "null";
    case K::Bool: return v.asBool() ? "true" : "false";
    case K::Number: {
        // The longest %.17g text has 24 characters, such as -1.2345678901234567e-308, so 40 leaves
        // room for the suffix and the end.
        char buffer[40];
        // Seventeen significant digits tell any two different doubles apart. The suffix keeps an
        // integral value distinct from one that prints the same digits but is not marked integral.
        std::snprintf(buffer, sizeof buffer, "%.17g%s", v.asNumber(), v.isIntegral() ? "i" : "f");
        return buffer;
    }
    case K::String: return "'" + v.asString() + "'";
    case K::Array: {
        std::string s = "[";
        for (const auto& e : v.items()) s += dump(e) + ",";
        return s + "]";
    }
    case K::Object: {
        std::string s = "{";
        // Members are written in the order members() gives them, so a change of that order counts
        // as a change of meaning.
        for (const auto& [key, e] : v.members()) s += "'" + key + "':" + dump(e) + ",";
        return s + "}";
    }
    }
    // Reached only by a kind that no case above handles.
    return "?";
}

// Reads the text with the game's loader, not the formatter's own parser, so a mistake of the
// formatter cannot hide itself. The file name only labels a failure.
std::string meaning(const std::string& text, const std::string& file) {
    host::DataValue v;
    std::string error;
    EXPECT_TRUE(host::parseJson(text, v, error)) << file << ": " << error;
    return dump(v);
}

// One text to format and the exact result, with its final line end. The description is also what
// GoogleTest prints for the case, through PrintTo().
struct Layout {
    const char* what;
    std::string input;
    std::string expected;
};

void PrintTo(const Layout& c, std::ostream* os) { *os << c.what; }

class HouseStyle : public testing::TestWithParam<Layout> {};

// A string of `n` x's in quotes: n + 2 columns.
std::string quoted(int n) { return "\"" + std::string(static_cast<std::size_t>(n), 'x') + "\""; }

}  // namespace

TEST_P(HouseStyle, AreTheHouseStyleAndStayIt) {
    const Layout& c = GetParam();
    std::string once = formatted(c.input);
    // The exact layout comes first: the two checks after it would also pass for a formatter that
    // returned its input unchanged.
    EXPECT_EQ(once, c.expected);
    EXPECT_EQ(formatted(once), once) << "formatting a formatted text changed it";
    // Compares with the input and not with c.expected, so a slip in the expected text cannot
    // excuse a lost value.
    EXPECT_EQ(meaning(once, c.what), meaning(c.input, c.what));
}

// The limit is 100 columns, and quoted(n) is n + 2 wide. Three quoted(30) on one line take 96,
// plus 4 for the separators and 2 for the brackets: 102, so the list opens. For "k" with
// quoted(88), the indent is 2, the key with colon and space 5, the brackets 2, the text 90 and the
// comma 1: exactly 100, which stays. quoted(89) makes 101 and breaks, but fits again as the last
// member, where no comma follows. Numbers must come out with their own digits, which a trip
// through a double would lose.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseStyle,
    testing::Values(
        Layout{"short arrays and small objects stay on one line",
               R"({"position":[2,0.5],"components":[{"type":"CameraShake"},{"type":"SnapToPixel"}]})",
               "{\"position\": [2, 0.5], \"components\": [{\"type\": \"CameraShake\"}, {\"type\": \"SnapToPixel\"}]}\n"},
        Layout{"an array too long for one line gets a line an item",
               "[" + quoted(30) + "," + quoted(30) + "," + quoted(30) + "]",
               "[\n  " + quoted(30) + ",\n  " + quoted(30) + ",\n  " + quoted(30) + "\n]\n"},
        Layout{"a list of more than four inside a value opens the value, not the list",
               R"({"type":"ChainShape","Points":[[0,0],[1,0],[1,1],[0,1],[0,0]]})",
               "{\n  \"type\": \"ChainShape\",\n  \"Points\": [[0, 0], [1, 0], [1, 1], [0, 1], [0, 0]]\n}\n"},
        Layout{"lists of up to four inside a value keep it on one line",
               R"({"Color":[1,0.5,0.5,1],"Viewport":{"x":0,"y":0,"w":1,"h":1}})",
               "{\"Color\": [1, 0.5, 0.5, 1], \"Viewport\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}}\n"},
        Layout{"nested values open level by level, each as far as it must",
               R"({"objects":[{"name":"Rig","components":[{"type":"CameraFollow","target":"Player_Obj","Speed":5,"Lead":1,"Up":2}],"children":[{"name":"Shake"}]}]})",
               R"({
  "objects": [
    {
      "name": "Rig",
      "components": [
        {"type": "CameraFollow", "target": "Player_Obj", "Speed": 5, "Lead": 1, "Up": 2}
      ],
      "children": [{"name": "Shake"}]
    }
  ]
}
)"},
        Layout{"a line of exactly 100 columns stays, with its indent, key and comma counted",
               "{\"k\":[" + quoted(88) + "],\"z\":1}",
               "{\n  \"k\": [" + quoted(88) + "],\n  \"z\": 1\n}\n"},
        Layout{"a line of 101 columns breaks", "{\"k\":[" + quoted(89) + "],\"z\":1}",
               "{\n  \"k\": [\n    " + quoted(89) + "\n  ],\n  \"z\": 1\n}\n"},
        Layout{"the last member's line has no comma to count", "{\"a\":1,\"k\":[" + quoted(89) + "]}",
               "{\n  \"a\": 1,\n  \"k\": [" + quoted(89) + "]\n}\n"},
        Layout{"empty arrays and objects", R"({"a" : [ ], "b":{

}, "c":[[],{}]})",
               "{\"a\": [], \"b\": {}, \"c\": [[], {}]}\n"},
        Layout{"texts keep their escapes and characters as written",
               R"(["\u00e9 \u00E9 é", "tab\there", "\"quoted\" \\ \/ \b\f\n\r", "\ud83d\ude00 😀"])",
               R"(["\u00e9 \u00E9 é", "tab\there", "\"quoted\" \\ \/ \b\f\n\r", "\ud83d\ude00 😀"])"
               "\n"},
        Layout{"a character beyond ASCII is one column wide", "{\"k\":[\"" + std::string(40, 'x') + [] {
                   // The character takes two bytes in UTF-8, so it is appended as a string and not
                   // repeated as a char. The formatted line is 95 columns wide but 139 bytes long,
                   // so a count of bytes would break it.
                   std::string s;
                   for (int i = 0; i < 44; ++i) s += "é";
                   return s;
               }() + "\"]}",
               "{\"k\": [\"" + std::string(40, 'x') + [] {
                   std::string s;
                   for (int i = 0; i < 44; ++i) s += "é";
                   return s;
               }() + "\"]}\n"},
        Layout{"numbers are written as they were",
               "[0,-0,1,1.0,0.5,2.8125,-1.5e-3,1E+10,2e0,12345678901234567890123,0.1000000000000000055511151231257827]",
               "[\n  0,\n  -0,\n  1,\n  1.0,\n  0.5,\n  2.8125,\n  -1.5e-3,\n  1E+10,\n  2e0,\n  12345678901234567890123,\n"
               "  0.1000000000000000055511151231257827\n]\n"},
        Layout{"true, false and null", "[true,false,null]", "[true, false, null]\n"},
        Layout{"keys keep their order, repeated ones too", R"({"b":1,"a":2,"b":3})",
               "{\"b\": 1, \"a\": 2, \"b\": 3}\n"},
        Layout{"a file may be a single value", " 3 \r\n", "3\n"},
        Layout{"line ends and tabs of the input are not kept", "{\r\n\t\"a\":\t[1,\r\n2]\r\n}\r\n", "{\"a\": [1, 2]}\n"}));

namespace {

// A text the formatter must refuse. The message is compared as a whole, so a change of wording in
// the formatter has to be made here too.
struct Broken {
    const char* what;
    const char* input;
    const char* error;  // the whole message
};

void PrintTo(const Broken& c, std::ostream* os) { *os << c.what; }

class BrokenFiles : public testing::TestWithParam<Broken> {};

}  // namespace

TEST_P(BrokenFiles, AreNamedWithTheLineAndColumn) {
    std::string error;
    // The name given here need not exist on disk: the text is passed in, and the name only begins
    // the message.
    EXPECT_FALSE(dataformat::formatText(GetParam().input, "scenes/Level.json", error));
    EXPECT_EQ(error, GetParam().error);
}

// Lines and columns start at 1, and the place is where the mistake begins. In "[1, 2, ]" that is
// the comma in column 6, not the bracket; for an unclosed text it is the opening quote; for a file
// cut short after 9 characters it is column 10, just past the end. Columns count characters: in
// the last case the 1 is in column 6, though it is the seventh byte. The overlong case spells '/'
// in two bytes, which UTF-8 forbids.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFiles,
    testing::Values(
        Broken{"a missing comma", "{\n  \"a\": 1\n  \"b\": 2\n}",
               "scenes/Level.json:3:3: expected ',' or '}' after a member"},
        Broken{"a comma before the end", "[1, 2, ]", "scenes/Level.json:1:6: a comma with no item after it before ']'"},
        Broken{"a comma before the end of an object", "{\"a\": 1,\n}",
               "scenes/Level.json:1:8: a comma with no member after it before '}'"},
        Broken{"a key without quotes", "{a: 1}", "scenes/Level.json:1:2: expected a key in double quotes"},
        Broken{"no colon", "{\"a\" 1}", "scenes/Level.json:1:6: expected ':' after the key \"a\""},
        Broken{"a text not closed", "[\"abc\n]", "scenes/Level.json:1:2: a text that is not closed on its line"},
        Broken{"a text not closed at the end", "[\"abc\\", "scenes/Level.json:1:2: a text that is not closed on its line"},
        Broken{"an unknown escape", "[\"a\\qb\"]", "scenes/Level.json:1:4: '\\q' is not an escape of JSON"},
        Broken{"a short \\u", "[\"\\u12\"]", "scenes/Level.json:1:3: '\\u' takes four hex digits"},
        Broken{"a lone high surrogate", "[\"\\ud83d\"]",
               "scenes/Level.json:1:3: a high surrogate '\\ud83d' must be followed by a low one"},
        Broken{"a lone low surrogate", "[\"\\ude00\"]",
               "scenes/Level.json:1:3: a low surrogate '\\ude00' without a high one before it"},
        Broken{"a raw tab in a text", "[\"a\tb\"]",
               "scenes/Level.json:1:4: a control character in a text must be written as an escape"},
        Broken{"bytes that are not UTF-8", "[\"a\xC3(\"]", "scenes/Level.json:1:4: not UTF-8 text"},
        Broken{"an overlong UTF-8 form", "[\"\xC0\xAF\"]", "scenes/Level.json:1:3: not UTF-8 text"},
        Broken{"a comment", "{\n  // the player\n  \"a\": 1}",
               "scenes/Level.json:2:3: comments are not kept: write a \"comment\" key instead"},
        Broken{"a comment after a value", "[1 /* x */]",
               "scenes/Level.json:1:4: comments are not kept: write a \"comment\" key instead"},
        Broken{"a comment where a value goes", "[/* x */ 1]",
               "scenes/Level.json:1:2: comments are not kept: write a \"comment\" key instead"},
        Broken{"single quotes", "['a']", "scenes/Level.json:1:2: texts go in double quotes"},
        Broken{"a bare word", "{\"a\": yes}", "scenes/Level.json:1:7: 'yes' is not a value (texts go in double quotes)"},
        Broken{"a capital literal", "[True]", "scenes/Level.json:1:2: 'True' is not a value (texts go in double quotes)"},
        Broken{"a leading zero", "[012]", "scenes/Level.json:1:2: '012' is not a JSON number"},
        Broken{"a bare point", "[1.]", "scenes/Level.json:1:2: '1.' is not a JSON number"},
        Broken{"a plus sign", "[+1]",
               "scenes/Level.json:1:2: expected a value: an object, a list, a text, a number, true, false or null"},
        Broken{"an exponent without digits", "[1e]", "scenes/Level.json:1:2: '1e' is not a JSON number"},
        Broken{"an empty file", "  \n", "scenes/Level.json:2:1: the file is empty: a data file holds one JSON value"},
        Broken{"a file cut short", "{\"a\": [1,", "scenes/Level.json:1:10: the file ends where a value should be"},
        Broken{"two values", "{}\n{}", "scenes/Level.json:2:1: more text after the end of the value"},
        Broken{"columns count characters", "[\"é\" 1]", "scenes/Level.json:1:6: expected ',' or ']' after an item"}));

// The error comes at column 258, just past the 257th bracket, so the formatter gives up at its
// limit instead of following all 100000.
TEST(DataFormat, RunawayNestingIsAnErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(dataformat::formatText(std::string(100000, '['), "deep.json", error));
    EXPECT_NE(error.find("deep.json:1:258: nested deeper than 256 levels"), std::string::npos) << error;
}

// Every data file of the game: formatting keeps what the game reads from it to the last
// bit and key, and a second pass changes nothing.
TEST(DataFormat, KeepsTheMeaningOfEveryGameDataFile) {
    // Counts the files tested, because the loops below pass without checking anything if they find
    // none.
    int files = 0;
    for (const char* folder : {"scenes", "templates", "config", "animations", "physics"}) {
        fs::path dir = fs::path(POCKET_TEST_ASSETS) / folder;
        // A missing folder is skipped and not reported; the count at the end guards against a
        // wrong assets path.
        if (!fs::exists(dir)) continue;
        // Looks at the folder's own entries and does not go down into subfolders.
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            ++files;
            std::string name = entry.path().string();
            std::string text = readFile(name);
            std::string once = formatted(text);
            EXPECT_EQ(meaning(once, name), meaning(text, name)) << name;
            EXPECT_EQ(formatted(once), once) << name;
        }
    }
    // A floor, not the exact number, so adding data files needs no change here.
    EXPECT_GT(files, 20);
}

namespace {

class FormatCommand : public testing::Test {
protected:
    void SetUp() override {
        dir_ = testing_support::makeTempFolder();
        fs::create_directories(dir_ + "/scenes/more");
        writeFile(dir_ + "/scenes/Good.json", kGood);
        writeFile(dir_ + "/scenes/more/Messy.json", kMessy);
        writeFile(dir_ + "/scenes/Broken.json", "{\"objects\": [}\n");
        writeFile(dir_ + "/scenes/level.tmj", kMessy);  // Tiled writes these: not ours to format
    }
    void TearDown() override { testing_support::removeFolder(dir_); }

    int run(std::vector<std::string> args) {
        // Emptied before each run, so out_ and err_ hold what the latest call wrote and must be
        // read before the next one.
        out_.str("");
        err_.str("");
        return dataformat::run(args, out_, err_);
    }

    // kGood is exactly what formatting kMessy gives, so it serves both as a file to leave alone
    // and as the expected result of a rewrite.
    static constexpr const char* kGood = "{\"objects\": []}\n";
    static constexpr const char* kMessy = "{ \"objects\" : [ ] }";
    std::string dir_;
    std::ostringstream out_, err_;
};

}  // namespace

// The broken file is one of the 3 files but not the 1 not formatted: it is reported on the error
// stream, at column 14, where '}' stands in place of a value. The .tmj file is not counted at all.
TEST_F(FormatCommand, CheckNamesWhatIsNotFormattedAndChangesNothing) {
    EXPECT_EQ(run({"--check", dir_ + "/scenes"}), 1);
    EXPECT_EQ(out_.str(), dir_ + "/scenes/more/Messy.json: not formatted\n"
                                 "1 of 3 files not formatted: run pocket-format-data on them\n");
    EXPECT_EQ(err_.str(), dir_ + "/scenes/Broken.json:1:14: expected a value: an object, a list, a text, a number, "
                                 "true, false or null\n");
    EXPECT_EQ(readFile(dir_ + "/scenes/more/Messy.json"), kMessy);

    // Taken away so the same path can serve below as one that does not exist.
    fs::remove(dir_ + "/scenes/Broken.json");
    EXPECT_EQ(run({"--check", dir_ + "/scenes/Good.json"}), 0);
    // A check that finds nothing to say is silent on both streams.
    EXPECT_EQ(out_.str() + err_.str(), "");
    EXPECT_EQ(run({"--check", dir_ + "/scenes/Broken.json"}), 1);
    EXPECT_NE(err_.str().find("Broken.json: no such file or folder"), std::string::npos) << err_.str();
}

// Files and folders can be mixed in one call. The broken file makes the exit code 1, yet the messy
// one is still rewritten, so one bad file does not hold up the others.
TEST_F(FormatCommand, RewritesOnlyWhatIsNotFormatted) {
    // Taken before the run: the content of a formatted file would be the same even after a
    // needless rewrite, so only its time can show that it was left alone.
    auto goodTime = fs::last_write_time(dir_ + "/scenes/Good.json");
    EXPECT_EQ(run({dir_ + "/scenes/Good.json", dir_ + "/scenes/more", dir_ + "/scenes/Broken.json"}), 1);
    EXPECT_EQ(out_.str(), dir_ + "/scenes/more/Messy.json: formatted\n");
    EXPECT_EQ(readFile(dir_ + "/scenes/more/Messy.json"), kGood);
    EXPECT_EQ(fs::last_write_time(dir_ + "/scenes/Good.json"), goodTime);
    EXPECT_EQ(readFile(dir_ + "/scenes/Broken.json"), "{\"objects\": [}\n");
    EXPECT_EQ(readFile(dir_ + "/scenes/level.tmj"), kMessy);
    // No file of this name may stay beside the data after a rewrite.
    EXPECT_FALSE(fs::exists(dir_ + "/scenes/more/Messy.json.formatting"));

    fs::remove(dir_ + "/scenes/Broken.json");
    // Checks the whole tree from its top: the rewritten file now passes, and the unformatted .tmj
    // still does not count.
    EXPECT_EQ(run({"--check", dir_}), 0);
}

// Exit code 2 is for a wrong command line, here no path at all or an unknown option. Asking for
// help is a success and writes to the normal output. A folder without .json files gives 1, so a
// mistyped folder cannot pass as a clean check.
TEST_F(FormatCommand, RefusesWrongArgumentsAndEmptyFolders) {
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"--fix", dir_}), 2);
    EXPECT_NE(err_.str().find("unknown option --fix"), std::string::npos);
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage: pocket-format-data [--check] PATH..."), std::string::npos);
    fs::create_directories(dir_ + "/empty");
    EXPECT_EQ(run({"--check", dir_ + "/empty"}), 1);
    EXPECT_NE(err_.str().find("no .json files in this folder"), std::string::npos) << err_.str();
}
