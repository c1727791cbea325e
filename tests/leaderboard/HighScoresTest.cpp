/*
 * Runs the leaderboard client against local test servers and checks the requests it sends, what
 * its table shows and what it logs. Board joins an app to a server: it puts the base address and
 * both codes in the settings and loads a generated scene whose table asks for the list once frames
 * are stepped. Tests set the reply first, build the Board, wait until the expected requests are in
 * and none is active, and then read the table. The Holder object takes the name and best level
 * from static state, so tests that use it set those values themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/http/Http.h"
#include "host/ui/Text.h"
#include "leaderboard/DisplayHighscores.h"
#include "leaderboard/HighScores.h"
#include "state/staticinfo.h"
#include "support/HttpFaultServer.h"
#include "support/HttpTestServer.h"
#include "support/RunProgram.h"
#include "support/StoreTestSupport.h"

using leaderboard::DisplayHighscores;
using leaderboard::HighScores;
using leaderboard::PlayerScore;
using testing_support::HttpTestServer;
using testing_support::stepUntil;
using testing_support::TestApp;

namespace {

// Uploads carry kPrivate in their path and downloads kPublic; the log checks search for these
// exact strings.
const char* kPrivate = "Zq8pW3mK7tR2vB9nL4xC6yH1jF5gD0sA2eU8iO3wQ7kM";
const char* kPublic = "4f9a0c2b7e1d6a3f8b5c0e9d";

// The leaderboard scene's working parts: one object with the client and a table of
// `rows` rows (each score cell first reads "-"), and anything in `extra`.
std::string boardScene(int rows, const std::string& extra = "") {
    // Row i gets the cells Name, Score and Seal with its number, and the component's three lists
    // name them by path in the same order. rows must be at least 1, since cells.substr(2) throws
    // on an empty string.
    std::string names, scores, marks, cells;
    for (int i = 0; i < rows; ++i) {
        std::string n = std::to_string(i);
        names += (i ? ", " : "") + std::string("\"Table/Name") + n + "\"";
        scores += (i ? ", " : "") + std::string("\"Table/Score") + n + "\"";
        marks += (i ? ", " : "") + std::string("\"Table/Seal") + n + "\"";
        // Every cell starts with a comma and a space, even the first, whose two characters are cut
        // off below. Seals start hidden, so one that shows was switched on later.
        cells += R"(, {"name": "Name)" + n + R"(", "components": [{"type": "Text"}]}, {"name": "Score)" + n +
                 R"(", "components": [{"type": "Text", "Text": "-"}]}, {"name": "Seal)" + n + R"(", "active": false})";
    }
    // extra follows the closed Table object, so it has to bring its own leading comma.
    return R"({"objects": [{"name": "Table", "tag": "Leader", "components": [{"type": "HighScores"},
        {"type": "DisplayHighscores", "rNames": [)" +
           names + "], \"rScores\": [" + scores + "], \"rMarks\": [" + marks + "]}], \"children\": [" +
           cells.substr(2) + "]}" + extra + "]}";
}

// Holds the server by reference, so a test declares the server first: locals are destroyed in
// reverse order, and the app goes before the server it talks to.
struct Board {
    HttpTestServer& server;
    TestApp t;

    Board(HttpTestServer& s, int rows = 10, const std::string& extra = "", const std::string& dataDir = "")
        : server(s), t(options(s.url("/lb/"), dataDir)) {
        if (!t.loadSceneText(boardScene(rows, extra))) ADD_FAILURE() << testing::PrintToString(t.errors());
    }
    // Static so that a test with another kind of server can use the same settings. setup captures
    // base by value, because it is called after this function has returned.
    static TestApp::Options options(const std::string& base, const std::string& dataDir = "") {
        TestApp::Options o;
        o.services = true;
        if (!dataDir.empty()) o.dataDir = dataDir;
        o.setup = [base](host::App& app) {
            app.settings().set("leaderboard.webURL", host::DataValue::string(base));
            app.settings().set("leaderboard.privateCode", host::DataValue::string(kPrivate));
            app.settings().set("leaderboard.publicCode", host::DataValue::string(kPublic));
        };
        return o;
    }
    HighScores& client() { return *t.component<HighScores>("Table"); }
    bool sealShown(int i) { return t.app().findPath("Table/Seal" + std::to_string(i))->activeSelf(); }
    std::string row(int i) {
        return t.component<host::Text>("Table/Name" + std::to_string(i))->text() + " | " +
               t.component<host::Text>("Table/Score" + std::to_string(i))->text();
    }
    std::size_t requests(const std::string& part) {
        std::size_t n = 0;
        for (const auto& target : server.targets())
            if (target.find(part) != std::string::npos) ++n;
        return n;
    }
    bool waitForRequests(const std::string& part, std::size_t n) {
        // The server can note a request before the app has read the reply, so the count alone
        // could be met too early; with no request active, the reply has arrived or failed.
        return stepUntil(t, [&] { return requests(part) >= n && t.app().service<host::Http>()->activeCount() == 0; });
    }
};

}  // namespace

// What the table shows for each kind of reply: rows with entries show the name and score,
// the others their number (and keep their score cell); a line that does not parse leaves
// the table as it was.
TEST(HighScores, TheTableShowsWhatTheReplyHolds) {
    struct Case {
        const char* what;
        std::string reply;
        std::vector<std::string> rows;  // the first four rows
        bool parsed;
    };
    // A score may have a sign and spaces around it, and fields after the second do not spoil the
    // line. One bad line keeps the whole reply from the table, even with good lines around it, as
    // in the row without a bar. 2147483648 is one more than a signed 32-bit integer holds. The
    // last reply gives its length, 6, because its zero byte would otherwise end the string.
    const std::vector<Case> cases = {
        {"no lines", "", {"1.  | -", "2.  | -", "3.  | -", "4.  | -"}, true},
        {"three entries", "Ann|12\nBo|7\nCy|-3\n", {"Ann | 12", "Bo | 7", "Cy | -3", "4.  | -"}, true},
        {"extra fields", "Ann|12|0|x|2024\n", {"Ann | 12", "2.  | -", "3.  | -", "4.  | -"}, true},
        {"CR LF and spaces", "Ann| 12\r\nBo|+7 \r\n", {"Ann | 12", "Bo | 7", "3.  | -", "4.  | -"}, true},
        {"empty name", "|5\n", {" | 5", "2.  | -", "3.  | -", "4.  | -"}, true},
        {"no bar", "Ann|12\nBo\nCy|3\n", {"1. Loading... | -", "2. Loading... | -", "3. Loading... | -", "4. Loading... | -"}, false},
        {"not a number", "Ann|twelve\n", {"1. Loading... | -", "2. Loading... | -", "3. Loading... | -", "4. Loading... | -"}, false},
        {"beyond 32 bits", "Ann|2147483648\n", {"1. Loading... | -", "2. Loading... | -", "3. Loading... | -", "4. Loading... | -"}, false},
        {"not text", std::string("\0\xff\xfe|\x01\n", 6), {"1. Loading... | -", "2. Loading... | -", "3. Loading... | -", "4. Loading... | -"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpTestServer server;
        server.setBoardReply(c.reply);
        Board b(server);
        ASSERT_TRUE(b.waitForRequests("/pipe/0/10", 1));
        b.t.step(2);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.row(i), c.rows[static_cast<std::size_t>(i)]) << "row " << i;
        EXPECT_EQ(b.t.log().countContaining("is not 'name|score'"), c.parsed ? 0u : 1u);
    }
}

TEST(HighScores, APartlyReadReplyKeepsTheEntriesBeforeTheBadLine) {
    HttpTestServer server;
    Board b(server);
    b.t.step();
    EXPECT_FALSE(b.client().OrganizeInfo("Ann|12\nBo|7\nbroken\nCy|3\n"));
    ASSERT_TRUE(b.client().scoreList);
    // Four lines make four entries: the two read before the bad line, then two empty ones. Cy's
    // line is well formed but comes after the bad one, so it is not read.
    EXPECT_EQ(*b.client().scoreList,
              (std::vector<PlayerScore>{{"Ann", 12}, {"Bo", 7}, {}, {}}));
    EXPECT_TRUE(b.t.log().contains("Ann: 12"));
    EXPECT_TRUE(b.t.log().contains("Bo: 7"));
}

TEST(HighScores, MoreEntriesThanRowsShowTheFirstRowsWorth) {
    HttpTestServer server;
    std::string reply;
    // Twelve entries with scores from 100 down to 89, for a table of 3 rows: the client keeps them
    // all and the table shows the first three.
    for (int i = 0; i < 12; ++i) reply += "P" + std::to_string(i) + "|" + std::to_string(100 - i) + "\n";
    server.setBoardReply(reply);
    Board b(server, 3);
    ASSERT_TRUE(b.waitForRequests("/pipe/0/10", 1));
    b.t.step(2);
    EXPECT_EQ(b.row(0), "P0 | 100");
    EXPECT_EQ(b.row(2), "P2 | 98");
    EXPECT_EQ(b.client().scoreList->size(), 12u);
}

// The name goes up escaped, the score in decimal; a success brings a download at once; the
// write code never shows in the log, whatever happens.
TEST(HighScores, UploadsTheScoreUnderTheEscapedName) {
    struct Case {
        std::string name;
        int score;
        std::string target;
        int status;
        const char* logged;
    };
    const std::string add = std::string("/lb/") + kPrivate + "/add/";
    // A space becomes a plus, and the slash becomes %2f, as it would otherwise split the path. The
    // é is escaped byte by byte to %c3%a9, and an empty name leaves two slashes in a row.
    for (const Case& c : {Case{"Bo Bo/1", 12, add + "Bo+Bo%2f1/12", 200, "Upload Successful"},
                          Case{"é", -5, add + "%c3%a9/-5", 200, "Upload Successful"},
                          Case{"", 0, add + "/0", 200, "Upload Successful"},
                          Case{"Ann", 3, add + "Ann/3", 500, "Error uploading500 Internal Server Error"}}) {
        SCOPED_TRACE(c.target);
        HttpTestServer server;
        server.setBoardReply("Ann|3\n", c.status);
        Board b(server);
        // Waiting for this download first makes the upload the second request, so that targets[1]
        // below is the add.
        ASSERT_TRUE(b.waitForRequests("/pipe/", 1)) << "the table's first download";
        HighScores::UploadScore(c.name, c.score);
        ASSERT_TRUE(b.waitForRequests("/add/", 1));
        b.t.step(2);
        std::vector<std::string> targets = server.targets();
        ASSERT_GE(targets.size(), 2u);
        EXPECT_EQ(targets[1], c.target);
        EXPECT_TRUE(b.t.log().contains(c.logged));
        // A success fetches the list again without waiting for the timer, which makes two
        // downloads; the failed upload leaves the count at one.
        bool ok = c.status < 400;
        EXPECT_EQ(b.requests("/pipe/0/10"), ok ? 2u : 1u) << "a download follows a success at once";
        if (ok) {
            EXPECT_EQ(targets.back(), std::string("/lb/") + kPublic + "/pipe/0/10");
        }
        // Both codes are part of the addresses asked for, so a log line that quoted a target would
        // be caught here, also after the failed upload.
        for (const auto& line : b.t.log().lines()) {
            EXPECT_EQ(line.text.find(kPrivate), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kPublic), std::string::npos) << line.text;
        }
    }
}

// The table asks at its first frame and then every 30 seconds of game time: a frozen game
// asks no more.
TEST(DisplayHighscores, RefreshesEveryThirtySecondsOfGameTime) {
    HttpTestServer server;
    server.setBoardReply("Ann|3\n");
    Board b(server);
    b.t.step();
    EXPECT_EQ(b.row(0), "1. Loading... | -");
    EXPECT_EQ(b.row(9), "10. Loading... | -");
    ASSERT_TRUE(b.waitForRequests("/pipe/", 1));
    // The frames stepped while waiting use up game time as well, so 29.5 leaves them half a second
    // before the 30 are over.
    b.t.stepSeconds(29.5f);
    EXPECT_EQ(b.requests("/pipe/"), 1u);
    b.t.stepSeconds(1.0f);
    ASSERT_TRUE(b.waitForRequests("/pipe/", 2));
    // At scale 0 game time stands still, so 40 seconds of stepping, more than a whole interval,
    // must bring no third request.
    b.t.app().time().setScale(0);
    b.t.stepSeconds(40);
    EXPECT_EQ(b.requests("/pipe/"), 2u);
}

// The holder sends the best level once while the leaderboard is open, then only after the
// next endless run; with no leaderboard open nothing goes up, and a client that is gone is
// not called.
TEST(HighScores, TheHolderSendsTheBestLevelWhileTheLeaderboardIsOpen) {
    HttpTestServer server;
    Board b(server, 10, R"(, {"name": "Holder", "components": [{"type": "staticinfo"}]})");
    state::staticinfo::Name = "Kenji";
    state::staticinfo::Highscore = 17;
    ASSERT_TRUE(b.waitForRequests("/add/", 1));
    // Ten more frames would reveal an upload that repeats. HasScore marks the level as sent, and
    // clearing it below makes the next upload due.
    b.t.step(10);
    EXPECT_EQ(b.requests(std::string("/add/Kenji/17")), 1u);
    EXPECT_EQ(b.t.log().count("Sending"), 1u);
    EXPECT_TRUE(state::staticinfo::HasScore);
    state::staticinfo::HasScore = false;  // an endless run ended
    ASSERT_TRUE(b.waitForRequests("/add/", 2));

    ASSERT_TRUE(b.t.loadSceneText(R"({"objects": [{"name": "Holder", "components": [{"type": "staticinfo"}]}]})"));
    // Cleared again so that an upload is due: if none follows, it is for want of a client and not
    // because the level was already sent.
    state::staticinfo::HasScore = false;
    b.t.step(5);
    EXPECT_EQ(HighScores::current(), nullptr);
    EXPECT_EQ(b.t.log().count("Sending"), 2u) << "no leaderboard, no upload";
    // UploadScore() is static and can be called with no client in the scene; it then sends
    // nothing.
    HighScores::UploadScore("Kenji", 18);
    b.t.step(5);
    EXPECT_EQ(b.requests("/add/"), 2u);
}

// A third field of 1 marks an entry verified and shows its row's seal; 0, anything else or
// no third field (an older service) does not, and the first two fields read as before.
TEST(HighScores, AThirdFieldOfOneMarksAVerifiedEntry) {
    struct Case {
        const char* line;
        bool verified;
    };
    // The third field counts only if it is exactly 1 once spaces and a carriage return are
    // trimmed: 11 and yes fail, and in the last line the third field is empty and the 1 is the
    // fourth.
    const Case cases[] = {{"Ann|12|1", true},   {"Ann|12|1\r", true}, {"Ann|12| 1 |x", true}, {"Ann|12|0", false},
                          {"Ann|12", false},    {"Ann|12|", false},   {"Ann|12|yes", false},  {"Ann|12|11", false},
                          {"Ann|12||1", false}};
    std::string reply;
    // Case i becomes line i of the reply and so row i of the table; the nine cases fit in its ten
    // rows.
    for (const Case& c : cases) reply += std::string(c.line) + "\n";
    HttpTestServer server;
    server.setBoardReply(reply);
    Board b(server, 10);
    ASSERT_TRUE(b.waitForRequests("/pipe/0/10", 1));
    b.t.step(2);
    ASSERT_TRUE(b.client().scoreList);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ((*b.client().scoreList)[i], PlayerScore("Ann", 12, cases[i].verified));
        EXPECT_EQ(b.sealShown(static_cast<int>(i)), cases[i].verified);
        EXPECT_EQ(b.row(static_cast<int>(i)), "Ann | 12");
    }
    // A later reply with fewer entries takes the seals of the rows it no longer fills.
    server.setBoardReply("Bo|3|0\n");
    b.client().DownloadScores();
    ASSERT_TRUE(b.waitForRequests("/pipe/0/10", 2));
    b.t.step(2);
    // Row 0 is filled again, but with a third field of 0, and the other rows have no entry, so no
    // seal may stay.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(b.sealShown(i)) << "row " << i;
}

// After an add goes through, the record of the run that reached the score goes up as the
// body of a POST beside it; with no kept record of that level, or after a failed add,
// nothing more is sent.
TEST(HighScores, ASuccessfulAddSendsTheRunRecordOfTheScore) {
    struct Case {
        const char* what;
        int score;
        int status;
        bool posted;
        const char* logged;
    };
    const Case cases[] = {
        {"a kept record of the level", 12, 200, true, "Upload Successful"},
        {"no record of that level", 13, 200, false, "no run record of level 13"},
        {"a failed add", 12, 500, false, "Error uploading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir profile;
        // The claimed level ties a record to a score: this one claims 12, the next 9. The record
        // to be sent is not in the file with the highest number, so simply taking the last file
        // would fail the test.
        const std::string record = "# pocket-ronin record 1\n# version 0.1\n# data ab\n# seed 1\n# dt 0.02\n"
                                   "# scene Endless\n# frames 10\n# start Ammo=10\n# claimed 12\n3 key down d\n";
        testing_support::writeFile(profile.file("runs/run-000004.record"), record);
        testing_support::writeFile(profile.file("runs/run-000005.record"),
                                   "# pocket-ronin record 1\n# version 0.1\n# data ab\n# seed 2\n# dt 0.02\n"
                                   "# scene Endless\n# frames 10\n# start Ammo=10\n# claimed 9\n");
        HttpTestServer server;
        server.setBoardReply("", c.status);
        Board b(server, 10, "", profile.path());
        ASSERT_TRUE(b.waitForRequests("/pipe/", 1));
        HighScores::UploadScore("Kenji Ito", c.score);
        ASSERT_TRUE(b.waitForRequests("/add/", 1));
        if (c.posted) {
            // The record goes up only after the add has succeeded, so the add can be finished with
            // no POST at the server yet; this waits for it.
            ASSERT_TRUE(stepUntil(b.t, [&] { return !server.posts().empty(); }));
        }
        // Gives an unwanted or a second POST a few frames to show up before they are counted.
        b.t.step(3);
        auto posts = server.posts();
        ASSERT_EQ(posts.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            EXPECT_EQ(posts[0].target, std::string("/lb/") + kPrivate + "/record/Kenji+Ito/12");
            EXPECT_EQ(posts[0].contentType, "text/plain");
            EXPECT_EQ(posts[0].body, record);
        }
        EXPECT_GT(b.t.log().countContaining(c.logged), 0u) << c.logged;
        for (const auto& line : b.t.log().lines()) EXPECT_EQ(line.text.find(kPrivate), std::string::npos) << line.text;
    }
}

// Whatever the service does wrong, the table keeps saying "Loading...", the upload of the
// best level and the table's download each end once as an error in the log, and the game
// goes on; while the service keeps silent both requests wait and the frames run on.
TEST(HighScores, AFailingServiceLeavesTheTableLoadingAndTheGameRunning) {
    struct Case {
        const char* fault;
        bool stalls;
        std::string error;
    };
    const std::string tooLarge = "Reply larger than " + std::to_string(host::Http::kDefaultMaxBody) + " bytes";
    const std::vector<Case> cases = {
        {"refused", false, "Couldn't connect to server"},
        {"stall", true, "Server returned nothing (no headers, no data)"},
        {"error", false, "500 Internal Server Error"},
        {"garbage", false, "Unsupported protocol"},
        {"huge", false, tooLarge},
        {"chunked", false, tooLarge},
        {"headers", false, "Reply headers larger than " + std::to_string(host::Http::kMaxHeaderBytes) + " bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        testing_support::HttpFaultServer server;
        // The fault's name goes into the path that the server sees; only "refused" passes the
        // server by and points at a closed port.
        std::string base = std::string(c.fault) == "refused"
                               ? "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/lb/"
                               : server.url("/" + std::string(c.fault) + "/lb/");
        TestApp t(Board::options(base));
        ASSERT_TRUE(t.loadSceneText(boardScene(3, R"(, {"name": "Holder", "components": [{"type": "staticinfo"}]})")));
        // With a name and a level set, the Holder uploads while the table downloads, so each case
        // has two requests that fail.
        state::staticinfo::Name = "Kenji";
        state::staticinfo::Highscore = 17;
        auto* http = t.app().service<host::Http>();
        auto firstRow = [&] { return t.component<host::Text>("Table/Name0")->text(); };
        if (c.stalls) {
            // Both requests have reached the server, yet 120 frames later they are still active
            // and nothing is logged: a silent service must not hold up the frames. release() then
            // ends the wait.
            ASSERT_TRUE(stepUntil(t, [&] { return server.requests() == 2; }));
            t.step(120);
            EXPECT_EQ(http->activeCount(), 2u);
            EXPECT_EQ(t.log().countContaining("http: GET "), 0u);
            server.release();
        }
        // Both requests are GETs and each leaves one such log line, so two lines and none active
        // mean that both have ended.
        ASSERT_TRUE(stepUntil(t, [&] { return http->activeCount() == 0 && t.log().countContaining("http: GET ") == 2; }, 20));
        t.step(5);
        // The two counts rely on count() matching whole lines: the upload's line also ends in
        // c.error, so a search for part of a line would find 2 for the download.
        EXPECT_EQ(t.log().count("Error uploading" + c.error), 1u);
        EXPECT_EQ(t.log().count(c.error), 1u) << "the download's error";
        EXPECT_EQ(firstRow(), "1. Loading...");
        EXPECT_EQ(t.component<host::Text>("Table/Score0")->text(), "-");
        // Set even though the upload failed, so the same level is not sent again until something
        // clears the flag.
        EXPECT_TRUE(state::staticinfo::HasScore) << "one upload a run, however it went";
        EXPECT_TRUE(t.errors().empty()) << testing::PrintToString(t.errors());
    }
}
