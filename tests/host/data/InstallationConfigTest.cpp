/*
 * Starts the app on temporary data folders and checks which settings it ends up with and what it
 * says about bad files. Each case writes its files first, because the app takes the folder through
 * its options when it is made. The app lives in an inner block, so it is destroyed before the
 * folder is removed. Bad input must leave the default in force and be named in the list of
 * configuration errors, while the app still starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/data/SceneData.h"
#include "host/routes/Routes.h"
#include "support/RunProgram.h"
#include "support/TestApp.h"

using testing_support::TestApp;

TEST(InstallationConfig, TheProfileSettingsCapTheLogFile) {
    struct Case {
        const char* settings;
        std::uint64_t cap;
        // True when the value must be reported and the default kept. An absent key also gives the
        // default, but without a message.
        bool refused;
    };
    // The default is 1048576 bytes, that is 1024 * 1024. Zero and the text "1 MB" are both
    // refused, so a cap must be a positive number and units are not understood.
    for (Case c : {Case{"{}", 1048576, false}, Case{R"({"log": {"maxFileBytes": 5000}})", 5000, false},
                   Case{R"({"log": {"maxFileBytes": 0}})", 1048576, true},
                   Case{R"({"log": {"maxFileBytes": "1 MB"}})", 1048576, true}}) {
        SCOPED_TRACE(c.settings);
        std::string dir = testing_support::makeTempFolder();
        testing_support::writeFile(dir + "/settings.json", c.settings);
        {
            TestApp::Options o;
            o.dataDir = dir;
            TestApp t(o);
            EXPECT_EQ(t.app().log().maxFileBytes(), c.cap);
            std::size_t said = 0;
            // The comparison adds 0 or 1, so this counts the messages that mention the key,
            // however often one message repeats it.
            for (const auto& e : host::sceneData(t.app()).configErrors()) said += e.find("log.maxFileBytes") != std::string::npos;
            EXPECT_EQ(said, c.refused ? 1u : 0u);
        }
        testing_support::removeFolder(dir);
    }
}

// The local service's board comes before the player's own settings: a service the player
// set up themselves wins, and a broken board file is named and changes nothing.
TEST(InstallationConfig, TheLocalBoardComesBeforeThePlayersSettings) {
    struct Case {
        const char* board;
        const char* settings;  // null: no settings file
        const char* webURL;
        const char* code;
        bool refused;
    };
    // Sets both leaderboard values, so that the case with a settings file shows them both being
    // replaced.
    const char* board = R"({"leaderboard": {"webURL": "http://127.0.0.1:9000/lb/", "privateCode": "local"}})";
    // The cases are the board alone, the board with the player's settings on top, and a board that
    // is not JSON. The last one falls back to the built-in address and an empty code.
    for (Case c : {Case{board, nullptr, "http://127.0.0.1:9000/lb/", "local", false},
                   Case{board, R"({"leaderboard": {"webURL": "https://scores.example.org/lb/", "privateCode": "mine"}})",
                        "https://scores.example.org/lb/", "mine", false},
                   Case{"{not json", nullptr, "http://127.0.0.1:8631/lb/", "", true}}) {
        SCOPED_TRACE(c.board);
        std::string dir = testing_support::makeTempFolder();
        testing_support::writeFile(dir + "/local-board.json", c.board);
        // A null means that no file is written at all, which is not the same as an empty settings
        // file.
        if (c.settings) testing_support::writeFile(dir + "/settings.json", c.settings);
        {
            TestApp::Options o;
            o.dataDir = dir;
            TestApp t(o);
            EXPECT_EQ(t.app().settings().text("leaderboard.webURL"), c.webURL);
            EXPECT_EQ(t.app().settings().text("leaderboard.privateCode"), c.code);
            std::size_t said = 0;
            for (const auto& e : host::sceneData(t.app()).configErrors()) said += e.find("local-board.json") != std::string::npos;
            EXPECT_EQ(said, c.refused ? 1u : 0u);
        }
        testing_support::removeFolder(dir);
    }
}

// The data folder's settings.json as a player would break it: the game starts all the
// same, with the defaults, and the file and key are named where the player looks.
TEST(InstallationConfig, TheDataFoldersSettingsCannotStopTheGame) {
    struct Case {
        const char* what;
        // Puts the fault into the new folder. It is a function and not a text because two of the
        // cases need a folder where a file is expected.
        std::function<void(const std::string& dir)> make;
        // The message from the file name onwards. The temporary folder's path differs from run to
        // run, so it is added at the comparison.
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a cell size that would build an endless grid",
         [](const std::string& d) { testing_support::writeFile(d + "/settings.json", R"({"routes": {"cellSize": 1e-50}})"); },
         "settings.json: routes.cellSize: expected a number from 0.01 to 100, got 1e-50; keeping 0.5"},
        {"a folder where the file should be",
         [](const std::string& d) { std::filesystem::create_directories(d + "/settings.json"); },
         "settings.json: it is a folder, not a file"},
        {"a folder where the local board should be",
         [](const std::string& d) { std::filesystem::create_directories(d + "/local-board.json/x"); },
         "local-board.json: it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = testing_support::makeTempFolder();
        c.make(dir);
        {
            TestApp::Options o;
            o.dataDir = dir;
            TestApp t(o);
            // Made before the errors are read, so a complaint raised while the routes take their
            // options would be counted too.
            host::Routes routes(t.app());
            // Holds in all three cases: 1e-50 is below the allowed 0.01 and gives way to 0.5, and
            // the other two set no cell size.
            EXPECT_FLOAT_EQ(routes.options().grid.cellSize, 0.5f);
            const auto& errors = host::sceneData(t.app()).configErrors();
            // Exactly one error: a single fault must not be reported twice or bring further
            // complaints with it.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors.front().find(dir + "/" + c.says), std::string::npos) << errors.front();
            // The same message must also be in the log, and only once.
            EXPECT_EQ(t.log().countContaining(c.says), 1u);
        }
        testing_support::removeFolder(dir);
    }
}
