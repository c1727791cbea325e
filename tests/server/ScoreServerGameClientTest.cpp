// The game's own leaderboard client (the HighScores behaviour, through the game's HTTP
// service) against the real service on loopback: what a player sends is what the table
// shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "host/http/Http.h"
#include "host/ui/Text.h"
#include "leaderboard/HighScores.h"
#include "server/AccessLog.h"
#include "server/RateLimiter.h"
#include "server/Routes.h"
#include "server/ScoreServer.h"
#include "support/HttpTestServer.h"
#include "support/ScoreServiceSupport.h"

using leaderboard::HighScores;
using testing_support::stepUntil;
using testing_support::TestApp;

namespace {

// HighScores and DisplayHighscores share one object, and the display finds its rows by path: N0 to
// N2 take the names and S0 to S2 the scores, so the first three entries can be read back as text.
constexpr const char* kTable = R"({"objects": [{"name": "Table", "components": [{"type": "HighScores"},
    {"type": "DisplayHighscores", "rNames": ["Table/N0", "Table/N1", "Table/N2"],
     "rScores": ["Table/S0", "Table/S1", "Table/S2"]}],
  "children": [{"name": "N0", "components": [{"type": "Text"}]}, {"name": "S0", "components": [{"type": "Text"}]},
               {"name": "N1", "components": [{"type": "Text"}]}, {"name": "S1", "components": [{"type": "Text"}]},
               {"name": "N2", "components": [{"type": "Text"}]}, {"name": "S2", "components": [{"type": "Text"}]}]}]})";

}  // namespace

TEST(ScoreServerWithTheGame, TheTableShowsWhatPlayersUploaded) {
    // Writing to a connection the other side has closed would otherwise end the whole test
    // process.
    signal(SIGPIPE, SIG_IGN);
    scores_testing::TestStore store(scores_testing::StoreKind::Sqlite);
    scores::BoardCodes board = store.newBoard();
    // A rate of 0 holds nothing back: the uploads below follow each other at once although the
    // burst is 1.
    scores::RateLimiter limiter(0, 1);
    scores::Routes routes(store.store(), limiter, {});
    scores_testing::ScratchDir dir;
    scores::AccessLog log(dir.file("access.log"));
    scores::ScoreServer server(routes, log, {2, 8, false});
    // Port 0 lets the system pick a free one; bind returns it, and the game's address is built
    // from it.
    int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.run(); });
    // Declared after the thread, so it is destroyed first and ends the serving on each way out,
    // including a failed ASSERT, which returns early. Destroying a thread that is still joinable
    // would terminate the process.
    struct Joined {
        scores::ScoreServer& server;
        std::thread& thread;
        ~Joined() {
            server.stop();
            thread.join();
        }
    } joined{server, serving};

    {
        TestApp::Options o;
        o.services = true;
        std::string base = "http://127.0.0.1:";
        base += std::to_string(port);
        base += "/lb/";
        // The port and the codes are known only at run time, so they go in as settings and not in
        // the scene text.
        o.setup = [&](host::App& app) {
            app.settings().set("leaderboard.webURL", host::DataValue::string(base));
            app.settings().set("leaderboard.privateCode", host::DataValue::string(board.privateCode));
            app.settings().set("leaderboard.publicCode", host::DataValue::string(board.publicCode));
        };
        // The game lives in this inner block, so it is gone before the server it talks to is
        // stopped.
        TestApp t(o);
        ASSERT_TRUE(t.loadSceneText(kTable)) << testing::PrintToString(t.errors());
        auto row = [&](int i) {
            return t.component<host::Text>("Table/N" + std::to_string(i))->text() + " | " +
                   t.component<host::Text>("Table/S" + std::to_string(i))->text();
        };
        // Steps the game until a new outcome line is logged and no request is under way, so the
        // table has been downloaded again when it returns. A refused upload counts as an outcome
        // too: true means answered, not accepted.
        auto upload = [&](const std::string& name, int score) {
            std::size_t before = t.log().countContaining("Upload") + t.log().countContaining("Error uploading");
            HighScores::UploadScore(name, score);
            return stepUntil(t, [&] {
                return t.log().countContaining("Upload") + t.log().countContaining("Error uploading") > before &&
                       t.app().service<host::Http>()->activeCount() == 0;
            });
        };
        // The table's own first download, at its first frame: an empty board.
        t.step(1);
        ASSERT_TRUE(stepUntil(t, [&] { return t.app().service<host::Http>()->activeCount() == 0; }));
        // The later checks build on this entry, so a failure here prints the game's log and ends
        // the test.
        if (!upload("Bo Bo/1", 12)) {
            for (const auto& line : t.log().lines()) ADD_FAILURE() << line.text;
            return;
        }
        ASSERT_TRUE(upload("\xc3\xa9", -5));
        ASSERT_TRUE(upload("Ann", 30));
        ASSERT_TRUE(upload("Bo Bo/1", 3));  // lower: Bo Bo/1 keeps 12
        EXPECT_EQ(row(0), "Ann | 30");
        EXPECT_EQ(row(1), "Bo Bo/1 | 12");
        EXPECT_EQ(row(2), "\xc3\xa9 | -5");
        // A name the service refuses reaches the game as an error, and the board is as it was.
        ASSERT_TRUE(upload("", 99));
        EXPECT_TRUE(t.log().contains("Error uploading400 Bad Request"));
        EXPECT_EQ(row(0), "Ann | 30");
        // Upload addresses contain the private code, so a log line quoting an address, even in an
        // error, would give it away.
        for (const auto& line : t.log().lines()) EXPECT_EQ(line.text.find(board.privateCode), std::string::npos);
    }
}
