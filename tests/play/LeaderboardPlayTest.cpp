// An endless run that sets a new best level, then the leaderboard scene: the holder posts
// the level under the player's name to the real score service on loopback, and the table
// shows it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "flow/BlockSpawner.h"
#include "host/ui/Text.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/HttpTestServer.h"
#include "support/ScoreServiceSupport.h"

using state::staticinfo;
using testing_support::stepUntil;
using testing_support::TestApp;

TEST(LeaderboardPlay, ARunsBestLevelReachesTheTableThroughTheService) {
    signal(SIGPIPE, SIG_IGN);
    scores_testing::ScratchDir dir;
    scores_testing::ChildProcess board({POCKET_SCORES_PROGRAM, "new-board", "--db", dir.file("scores.db")},
                                       dir.file("board.txt"));
    ASSERT_EQ(board.wait(), 0) << board.output();
    auto codes = scores_testing::codesPrinted(board.output());
    ASSERT_TRUE(codes) << board.output();
    scores_testing::ScoresService service(POCKET_SCORES_PROGRAM, {"--db", dir.file("scores.db"), "--rate", "0/s"},
                                          dir.file("service.txt"));
    ASSERT_GT(service.port(), 0) << service.process().output();

    TestApp::Options o;
    o.services = true;
    o.frameTime = 1.0f / 60;
    std::string base = "http://127.0.0.1:" + std::to_string(service.port()) + "/lb/";
    o.setup = [&](host::App& app) {
        app.settings().set("leaderboard.webURL", host::DataValue::string(base));
        app.settings().set("leaderboard.privateCode", host::DataValue::string(codes->privateCode));
        app.settings().set("leaderboard.publicCode", host::DataValue::string(codes->publicCode));
    };
    TestApp t(o);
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
