#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/RunProgram.h"
#include "support/ScoreServiceSupport.h"

using scores_testing::ScratchDir;

namespace {

const std::string kScript = std::string(POCKET_TEST_ASSETS) + "/../tools/local-scores.sh";

// Runs the launcher on `dataDir` with the service on `port`; what it printed (the
// service's process id when it started one).
std::string launch(const std::string& dataDir, int port, const std::string& game = {}) {
    std::string command = "POCKET_LOCAL_SCORES_PORT=" + std::to_string(port) + " '" + kScript + "' '" + dataDir +
                          "' '" + POCKET_SCORES_PROGRAM + "'";
    if (!game.empty()) command += " '" + game + "'";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

bool listening(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool open = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return open;
}

struct Launched {
    pid_t pid = 0;
    explicit Launched(const std::string& printed) : pid(printed.empty() ? 0 : std::stoi(printed)) {}
    ~Launched() {
        if (pid > 0) kill(pid, SIGTERM);
    }
};

}  // namespace

// ./play.sh's own leaderboard: a board made once, kept for the player only, a service
// beside the game that the game finds through the board file, and nothing done when a
// service already answers or the player named their own.
TEST(LocalScores, AFreshInstallGetsABoardAndAServiceTheGameFinds) {
    ScratchDir dir;
    int port = scores_testing::freePort();
    Launched service(launch(dir.path(), port));
    ASSERT_GT(service.pid, 0) << "no service started";

    std::string board = testing_support::readFile(dir.file("local-board.json"));
    EXPECT_NE(board.find("\"webURL\": \"http://127.0.0.1:" + std::to_string(port) + "/lb/\""), std::string::npos) << board;
    EXPECT_NE(board.find("\"privateCode\": \""), std::string::npos) << board;
    struct stat st {};
    ASSERT_EQ(stat(dir.file("local-board.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the write code is the player's alone";

    EXPECT_EQ(launch(dir.path(), port), "") << "a service answers already: nothing more";

    // The game posts the new player's best level and shows it.
    auto run = testing_support::runProgram("--headless --scene Leaderbpard --frames 120 --data-dir " + dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string log = testing_support::readFile(dir.file("pocket-ronin.log"));
    EXPECT_NE(log.find("Upload Successful"), std::string::npos) << log;
    EXPECT_NE(log.find("Wumbles: 0"), std::string::npos) << log;

    // The same board the next time, not a new one.
    kill(service.pid, SIGTERM);
    service.pid = 0;
    for (int i = 0; i < 100 && listening(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Launched again(launch(dir.path(), port));
    EXPECT_GT(again.pid, 0);
    EXPECT_EQ(testing_support::readFile(dir.file("local-board.json")), board);
}

// Given the game's program, the local service replays the runs it is sent with it: a
// run played beside it shows verified. (The stand-in plays the game's part.)
TEST(LocalScores, RunsSentToTheLocalServiceAreReplayed) {
    ScratchDir dir;
    ScratchDir programs;
    int port = scores_testing::freePort();
    Launched service(launch(dir.path(), port, scores_testing::writeStandInReplay(programs)));
    ASSERT_GT(service.pid, 0) << "no service started";
    std::string board = testing_support::readFile(dir.file("local-board.json"));
    auto code = [&](const std::string& key) {
        auto at = board.find("\"" + key + "\": \"") + key.size() + 5;
        return board.substr(at, board.find('"', at) - at);
    };
    httplib::Client c("127.0.0.1", port);
    c.set_url_encode(false);
    ASSERT_EQ(c.Get(("/lb/" + code("privateCode") + "/add/Ronin/7").c_str())->status, 200);
    ASSERT_EQ(c.Post(("/lb/" + code("privateCode") + "/record/Ronin/7").c_str(), scores_testing::recordText(7),
                     "text/plain")
                  ->status,
              202);
    std::string lines;
    for (int i = 0; i < 500 && lines != "Ronin|7|1\n"; ++i) {
        lines = c.Get(("/lb/" + code("publicCode") + "/pipe/0/10").c_str())->body;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(lines, "Ronin|7|1\n");
}

TEST(LocalScores, ThePlayersOwnServiceIsLeftAlone) {
    ScratchDir dir;
    testing_support::writeFile(dir.file("settings.json"),
                               R"({"leaderboard": {"webURL": "https://scores.example.org/lb/"}})");
    Launched service(launch(dir.path(), scores_testing::freePort()));
    EXPECT_EQ(service.pid, 0);
    EXPECT_FALSE(std::ifstream(dir.file("local-board.json")).good());
}
