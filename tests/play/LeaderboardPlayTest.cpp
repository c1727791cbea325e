// The leaderboard through the real score service on loopback: an endless run that sets a
// new best level, then the leaderboard scene, where the holder posts the level under the
// player's name and the table shows it; and a player's own recorded run, replayed by the
// service with this build, whose entry the table marks verified.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/BlockSpawner.h"
#include "host/ui/Text.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "host/http/Http.h"
#include "support/HttpTestServer.h"
#include "support/RunProgram.h"
#include "support/ScoreServiceSupport.h"

using state::staticinfo;
using testing_support::readFile;
using testing_support::stepUntil;
using testing_support::stepUntilDone;
using testing_support::TestApp;

namespace {

// A board made with the service's own tool and the service running on it (with `extra`
// flags), and the game's options pointed at it.
struct Board {
    scores_testing::ScratchDir dir;
    std::optional<scores::BoardCodes> codes;
    std::unique_ptr<scores_testing::ScoresService> service;
    std::string base;

    explicit Board(const std::vector<std::string>& extra = {}) {
        scores_testing::ChildProcess made({POCKET_SCORES_PROGRAM, "new-board", "--db", dir.file("scores.db")},
                                          dir.file("board.txt"));
        if (made.wait() == 0) codes = scores_testing::codesPrinted(made.output());
        if (!codes) {
            ADD_FAILURE() << made.output();
            return;
        }
        std::vector<std::string> args{"--db", dir.file("scores.db"), "--rate", "0/s"};
        args.insert(args.end(), extra.begin(), extra.end());
        service = std::make_unique<scores_testing::ScoresService>(POCKET_SCORES_PROGRAM, args, dir.file("service.txt"));
        base = "http://127.0.0.1:" + std::to_string(service->port()) + "/lb/";
    }
    bool ready() const { return codes && service && service->port() > 0; }
    std::string log() const { return service ? service->process().output() : std::string(); }
    // The real program's services, the leaderboard settings naming this board.
    TestApp::Options game(TestApp::Options o = {}) const {
        o.services = true;
        o.setup = [this](host::App& app) {
            app.settings().set("leaderboard.webURL", host::DataValue::string(base));
            app.settings().set("leaderboard.privateCode", host::DataValue::string(codes->privateCode));
            app.settings().set("leaderboard.publicCode", host::DataValue::string(codes->publicCode));
        };
        return o;
    }
};

}  // namespace

TEST(LeaderboardPlay, ARunsBestLevelReachesTheTableThroughTheService) {
    signal(SIGPIPE, SIG_IGN);
    Board board;
    ASSERT_TRUE(board.ready()) << board.log();
    TestApp t(board.game());
    ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
    t.step(3);
    staticinfo::Name = "Kenji";

    // The courtyard at level 7, and a blow that ends the run.
    ASSERT_TRUE(t.loadScene("Endless")) << testing::PrintToString(t.errors());
    t.step(30);
    auto* spawner = t.component<flow::BlockSpawner>("BlockSpawner");
    ASSERT_TRUE(spawner);
    spawner->Level = 7;
    host::Object* player = t.app().find("Player_Obj");
    ASSERT_TRUE(player);
    t.putTemplate("t_blow", R"({"name": "Blow", "tag": "Attack_1", "components": [
      {"type": "Body", "Mass": 0.1, "GravityScale": 1}, {"type": "BoxShape", "Size": [0.2, 0.2]}]})");
    host::Vec3 at = player->transform().position();
    t.app().instantiate("t_blow", {at.x, at.y + 0.9f, 0});
    ASSERT_TRUE(stepUntil(t, [&] { return staticinfo::Highscore == 7; }, 10)) << "the run did not end at level 7";
    EXPECT_FALSE(staticinfo::HasScore);

    ASSERT_TRUE(t.loadScene("Leaderbpard")) << testing::PrintToString(t.errors());
    auto* first = t.component<host::Text>("Board/Frame/Row1/Name");
    auto* level = t.component<host::Text>("Board/Frame/Row1/Level");
    ASSERT_TRUE(first && level);
    ASSERT_TRUE(stepUntil(t, [&] { return first->text() == "Kenji"; }, 10)) << first->text();
    EXPECT_EQ(level->text(), "7");
    EXPECT_EQ(t.log().count("Sending"), 1u);
    EXPECT_TRUE(t.log().contains("Upload Successful"));
    EXPECT_EQ(t.component<host::Text>("Board/Frame/Row2/Name")->text(), "2. ");
}

// A new player's first run played by the real program (the title, the tutorial, the name
// "Kenji", the courtyard until the player falls at level 6); then the game started again on
// that folder with the leaderboard open, beside a service that replays records with this
// same build. The holder posts the level and the run's record, and the table's row gets its
// seal without waiting for the half-minute refresh. The same record sent by hand with the
// score raised replays to a lower level: the raised entry shows with no seal.
TEST(LeaderboardPlay, APlayersOwnRunShowsVerifiedAndTheSameRunRaisedByHandDoesNot) {
    signal(SIGPIPE, SIG_IGN);
    scores_testing::ScratchDir dir;
    const std::string data = dir.file("player");
    auto run = testing_support::runProgram("--headless --dt 0.0166667 --frames 2700 --seed 7 --scene Title --data-dir " +
                                           data + " --script " + std::string(POCKET_TEST_FIXTURES) +
                                           "/play/VerifiedRun.script");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string record = readFile(data + "/runs/best.record");
    ASSERT_NE(record.find("\n# claimed 6\n"), std::string::npos) << record.substr(0, 400);

    // The tests' sanitizer build reserves far more address space than a replay's usual cap.
    Board board({"--verify-with", POCKET_PROGRAM, "--verify-workers", "1", "--verify-memory", "0"});
    ASSERT_TRUE(board.ready()) << board.log();
    TestApp::Options o;
    o.dataDir = data;
    TestApp t(board.game(o));
    ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
    t.step(3);
    EXPECT_EQ(staticinfo::Name, "Kenji");
    EXPECT_EQ(staticinfo::Highscore, 6);

    ASSERT_TRUE(t.loadScene("Leaderbpard")) << testing::PrintToString(t.errors());
    auto* name = t.component<host::Text>("Board/Frame/Row1/Name");
    auto* level = t.component<host::Text>("Board/Frame/Row1/Level");
    host::Object* seal = t.path("Board/Frame/Row1/Seal");
    ASSERT_TRUE(name && level && seal);
    ASSERT_TRUE(stepUntil(t, [&] { return name->text() == "Kenji" && seal->activeSelf(); }, 120))
        << board.log();
    EXPECT_EQ(level->text(), "6");
    EXPECT_NE(board.log().find("replay verified (exit 0)"), std::string::npos)
        << board.log();

    // By hand: an add three levels higher, and the same record claiming them.
    host::Http* http = t.app().service<host::Http>();
    ASSERT_TRUE(http);
    host::HttpAddress add(board.base);
    add.addSecret(board.codes->privateCode).add("/add/Kenji/9");
    auto added = http->get(add);
    ASSERT_TRUE(stepUntilDone(t, *added));
    EXPECT_EQ(added->status(), 200) << added->error();
    std::string raised = record;
    raised.replace(raised.find("# claimed 6"), 11, "# claimed 9");
    host::HttpAddress post(board.base);
    post.addSecret(board.codes->privateCode).add("/record/Kenji/9");
    auto posted = http->post(post, raised, "text/plain");
    ASSERT_TRUE(stepUntilDone(t, *posted));
    EXPECT_EQ(posted->status(), 202) << posted->error();
    ASSERT_TRUE(stepUntil(
        t, [&] { return board.log().find("replay unverified") != std::string::npos; }, 120))
        << board.log();
    ASSERT_TRUE(stepUntil(t, [&] { return level->text() == "9"; }, 60)) << level->text();
    EXPECT_EQ(name->text(), "Kenji");
    EXPECT_FALSE(seal->activeSelf());
}
