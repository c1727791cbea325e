// The pocket-ronin-scores program itself, run as a child process.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "server/ReplayRunner.h"
#include "server/SqliteStore.h"
#include "support/ScoreServiceSupport.h"

using namespace scores;
using namespace scores_testing;

namespace {

// The path of the program under test is a compile-time definition from the build, so the tests run
// that very binary and not one found on the search path.
const std::string kProgram = POCKET_SCORES_PROGRAM;

// Runs the program to its end; its exit code and what it printed.
std::pair<int, std::string> runToEnd(const ScratchDir& dir, const std::vector<std::string>& args) {
    // The program's own path goes in front, where a process expects argv[0], and the caller's
    // arguments follow in order.
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    // The counter lives across calls so that each run writes its own output file. Two runs in one
    // ScratchDir, as with two new-board calls, would otherwise share a file. It has no lock, so
    // call this from one thread at a time.
    static int runs = 0;
    ChildProcess p(argv, dir.file("run" + std::to_string(++runs) + ".txt"));
    // Wait before reading the output: only an ended process has printed everything.
    int code = p.wait();
    return {code, p.output()};
}

httplib::Client clientOf(int port) {
    // Encoding is off so that a path goes out just as the test spelled it. The connection timeout
    // is two seconds, which keeps a service that is gone from holding a test up for long.
    httplib::Client c("127.0.0.1", port);
    c.set_url_encode(false);
    c.set_connection_timeout(2, 0);
    return c;
}

}  // namespace

TEST(ScoresProgram, NewBoardPrintsTwoFreshCodesTheServiceKnows) {
    ScratchDir dir;
    // Both runs name the same file, so the second one has to add a board to a database that
    // already exists and leave the first board alone.
    auto [code1, out1] = runToEnd(dir, {"new-board", "--db", dir.file("s.db")});
    auto [code2, out2] = runToEnd(dir, {"new-board", "--db", dir.file("s.db")});
    ASSERT_EQ(code1, 0) << out1;
    ASSERT_EQ(code2, 0) << out2;
    auto first = codesPrinted(out1), second = codesPrinted(out2);
    // Both results are dereferenced below, so the test must end here if either output held no
    // codes.
    ASSERT_TRUE(first && second) << out1 << out2;
    EXPECT_TRUE(isPrivateCodeForm(first->privateCode));
    EXPECT_TRUE(isPublicCodeForm(first->publicCode));
    EXPECT_NE(first->privateCode, second->privateCode);
    EXPECT_NE(first->publicCode, second->publicCode);
    SqliteStore store(dir.file("s.db"));
    EXPECT_EQ(store.boardOfPrivateCode(first->privateCode), first->publicCode);
    EXPECT_EQ(store.boardOfPrivateCode(second->privateCode), second->publicCode);
    // The expected value is an empty list, not an empty optional: a board that exists without
    // scores still gets an answer. An optional without a value would compare unequal and fail.
    EXPECT_EQ(store.top(second->publicCode, 0, 10), std::vector<Entry>{});
}

TEST(ScoresProgram, HelpAndBadArguments) {
    ScratchDir dir;
    auto [helpCode, help] = runToEnd(dir, {"--help"});
    EXPECT_EQ(helpCode, 0);
    EXPECT_NE(help.find("--score-range"), std::string::npos);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // Exit code 2 goes with arguments refused as given, including a replay program that is not
    // there. Exit code 1 goes with a well-formed command whose work fails, here a database folder
    // that does not exist or a Redis that cannot be reached.
    for (const Case& c : {Case{{"--rate", "fast"}, 2}, Case{{"destroy"}, 2},
                          Case{{"--db", dir.file("v.db"), "--verify-with", dir.file("no-game")}, 2},
                          Case{{"new-board", "--db", dir.file("no/such/folder/s.db")}, 1},
                          Case{{"new-board", "--redis", "127.0.0.1:" + std::to_string(freePort())}, 1}}) {
        auto [code, out] = runToEnd(dir, c.args);
        EXPECT_EQ(code, c.exitCode) << c.args[0] << ": " << out;
        // Whatever the exit code, the message has to carry the program's name in front.
        EXPECT_NE(out.find("pocket-ronin-scores: "), std::string::npos) << out;
    }
    // A port already taken is an error at once, not a service that never answers.
    ScoresService first(kProgram, {"--db", dir.file("a.db")}, dir.file("first.txt"));
    ASSERT_GT(first.port(), 0) << first.process().output();
    // The second service gets a database of its own, so the port is all the two compete for and
    // the failure cannot come from the file.
    auto [taken, out] = runToEnd(dir, {"--db", dir.file("b.db"), "--listen", "127.0.0.1:" + std::to_string(first.port())});
    EXPECT_EQ(taken, 1) << out;
    EXPECT_NE(out.find("cannot listen on"), std::string::npos) << out;
}

// Clients keep adding while the service is told to stop: every add it answered with 200
// must be in the file afterwards, and the file must be whole without its WAL.
TEST(ScoresProgram, StoppingLosesNoAnsweredAdd) {
    // Each signal gets a fresh folder, board and service. A failing ASSERT leaves the whole test,
    // so when the SIGTERM round ends that way the SIGINT round does not run.
    for (int sig : {SIGTERM, SIGINT}) {
        ScratchDir dir;
        std::string db = dir.file("s.db");
        auto [code, out] = runToEnd(dir, {"new-board", "--db", db});
        ASSERT_EQ(code, 0) << out;
        auto printed = codesPrinted(out);
        ASSERT_TRUE(printed) << out;
        BoardCodes board = *printed;
        // The clients below add without a pause and the test waits for 200 successful answers, so
        // the rate setting must let them all through.
        ScoresService service(kProgram, {"--db", db, "--rate", "0/s", "--threads", "4"}, dir.file("service.txt"));
        ASSERT_GT(service.port(), 0) << service.process().output();

        // The mutex guards only the map. The counter and the flag are atomics because the main
        // thread polls them while the clients are still writing.
        std::mutex mutex;
        std::map<std::string, int> answered;
        std::atomic<int> total{0};
        // Set by the first client that gets no response. It stops the other clients and also the
        // wait below, so a service that dies early cannot hang the test.
        std::atomic<bool> refused{false};
        std::vector<std::thread> clients;
        for (int t = 0; t < 4; ++t)
            clients.emplace_back([&, t] {
                auto c = clientOf(service.port());
                // The upper bound ends a client even if the service were never to stop answering.
                for (int i = 0; i < 100000 && !refused; ++i) {
                    // Thread and round together make the name unique, such as c2n17 with score 17.
                    // No add can therefore replace another, and each answered one must be found
                    // later with its exact score.
                    std::string name = "c" + std::to_string(t) + "n" + std::to_string(i);
                    auto r = c.Get(("/lb/" + board.privateCode + "/add/" + name + "/" + std::to_string(i)).c_str());
                    // Without a response nobody can tell whether the add was kept, so it is not
                    // noted and the test claims nothing about it.
                    if (!r) {
                        refused = true;
                    } else if (r->status == 200) {
                        // An add is noted only once its answer has arrived, so the map holds just
                        // what the service has confirmed.
                        std::lock_guard lock(mutex);
                        answered[name] = i;
                        ++total;
                    }
                }
            });
        while (total < 200 && !refused) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The clients are still sending at this moment, which is the point: the stop has to cope
        // with requests under way.
        service.process().signal(sig);
        // After the joins the map can be read without the lock. Keep ASSERTs out of the stretch
        // between starting the threads and here: they return from the test, and destroying a
        // joinable std::thread terminates the process.
        for (auto& t : clients) t.join();
        EXPECT_EQ(service.process().wait(), 0) << service.process().output();
        EXPECT_NE(service.process().output().find("service stopped"), std::string::npos);

        std::error_code ec;
        // Look at the WAL before opening the store below, since opening the database again can
        // create or change that file. A missing file sets ec and counts as good, just like an
        // empty one.
        auto walSize = std::filesystem::file_size(db + "-wal", ec);
        EXPECT_TRUE(ec || walSize == 0) << "the WAL still holds " << walSize << " bytes";
        SqliteStore store(db);
        std::map<std::string, int> kept;
        // Reads the board in pages of 100 until a short one comes. With 250 entries the pages hold
        // 100, 100 and 50; with exactly 200 a third, empty page ends the loop.
        for (int from = 0;; from += 100) {
            auto page = store.top(board.publicCode, from, 100);
            ASSERT_TRUE(page);
            for (const auto& e : *page) kept[e.name] = static_cast<int>(e.score);
            if (page->size() < 100) break;
        }
        // Guards against an empty proof: if the wait ended early because a client was refused, too
        // few adds would be left to check.
        ASSERT_GE(answered.size(), 200u);
        // The check goes one way only. The file may hold more than the map, because an add can be
        // kept and its answer still be lost in the stop.
        for (const auto& [name, score] : answered) {
            auto it = kept.find(name);
            ASSERT_NE(it, kept.end()) << name << " was answered but is not kept (signal " << sig << ")";
            EXPECT_EQ(it->second, score);
        }
    }
}

TEST(ScoresProgram, ServicesOnOneRedisShareTheBoards) {
    RedisServer redis;
    if (!redis.ready()) {
        // A machine without Redis skips the test, unless the environment demands Redis; then its
        // absence is a failure. Both macros return from the test.
        if (redisRequired()) FAIL() << redis.problem();
        GTEST_SKIP() << redis.problem();
    }
    ScratchDir dir;
    auto [code, out] = runToEnd(dir, {"new-board", "--redis", redis.address()});
    ASSERT_EQ(code, 0) << out;
    auto printed = codesPrinted(out);
    ASSERT_TRUE(printed) << out;
    BoardCodes board = *printed;
    ScoresService a(kProgram, {"--redis", redis.address(), "--rate", "0/s"}, dir.file("a.txt"));
    ScoresService b(kProgram, {"--redis", redis.address(), "--rate", "0/s"}, dir.file("b.txt"));
    ASSERT_GT(a.port(), 0) << a.process().output();
    ASSERT_GT(b.port(), 0) << b.process().output();
    auto ca = clientOf(a.port()), cb = clientOf(b.port());
    std::string add = "/lb/" + board.privateCode + "/add/";
    // The tie goes to whoever reached 40 first, whichever process heard it.
    EXPECT_EQ(ca.Get((add + "first/40").c_str())->status, 200);
    // Each Get blocks until its answer is in, so "first" has surely reached 40 before this request
    // leaves.
    EXPECT_EQ(cb.Get((add + "second/40").c_str())->status, 200);
    // A lower score must change nothing: "first" keeps its 40 and also its earlier place in the
    // tie.
    EXPECT_EQ(cb.Get((add + "first/10").c_str())->status, 200);
    EXPECT_EQ(ca.Get((add + "third/50").c_str())->status, 200);
    std::string pipe = "/lb/" + board.publicCode + "/pipe/0/10";
    // Each line is name, score and a last field that is 1 for a verified run, so these three, sent
    // without records, end in 0.
    EXPECT_EQ(ca.Get(pipe.c_str())->body, "third|50|0\nfirst|40|0\nsecond|40|0\n");
    EXPECT_EQ(cb.Get(pipe.c_str())->body, "third|50|0\nfirst|40|0\nsecond|40|0\n");
}

// The program with replays on: a record left waiting by a service that stopped mid-replay
// is replayed by the next one on the same file, and the board shows it verified.
TEST(ScoresProgram, ReplaysOutliveARestart) {
    ScratchDir dir;
    std::string db = dir.file("s.db");
    auto [code, out] = runToEnd(dir, {"new-board", "--db", db});
    ASSERT_EQ(code, 0) << out;
    BoardCodes board = *codesPrinted(out);
    std::string add = "/lb/" + board.privateCode + "/add/kenji/12";
    std::string record = "/lb/" + board.privateCode + "/record/kenji/12";
    std::string pipe = "/lb/" + board.publicCode + "/pipe/0/10";
    {
        // This replay sleeps for 60 seconds and its time limit is 60 as well, so neither can end
        // it within the ten seconds the stop is given below.
        std::string hang = writeScript(dir, "hang", "/bin/sleep 60\n");
        ScoresService first(kProgram, {"--db", db, "--verify-with", hang, "--verify-seconds", "60"}, dir.file("first.txt"));
        ASSERT_GT(first.port(), 0) << first.process().output();
        auto c = clientOf(first.port());
        EXPECT_EQ(c.Get(add.c_str())->status, 200);
        // The answer 202 means the record was accepted, not judged; the replay happens later, on
        // its own.
        EXPECT_EQ(c.Post(record.c_str(), recordText(12), "text/plain")->status, 202);
        // The replay is under way when the stop comes: it is ended, not waited for.
        SqliteStore peek(db);
        // Watches the file through a second connection while the service runs, for up to 500 times
        // 10 ms, about five seconds.
        for (int i = 0; i < 500 && peek.record(board.publicCode, "kenji")->state != RecordState::Replaying; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(peek.record(board.publicCode, "kenji")->state, RecordState::Replaying);
        first.process().signal(SIGTERM);
        EXPECT_EQ(first.process().wait(std::chrono::seconds(10)), 0) << first.process().output();
        // Back in the queue is what lets the next service pick the record up; left as Replaying it
        // would look taken.
        EXPECT_EQ(peek.record(board.publicCode, "kenji")->state, RecordState::Queued);
        std::string log = first.process().output();
        EXPECT_NE(log.find("replaying records with " + hang), std::string::npos) << log;
        // The notice is demanded only where networkProblem has something to report; elsewhere the
        // log is not checked for it.
        if (!ReplayRunner::networkProblem().empty()) {
            EXPECT_NE(log.find("replays keep the network"), std::string::npos) << log;
        }
    }
    // Nothing is posted again, so a verified score can only come from the record the first service
    // left behind.
    ScoresService second(kProgram, {"--db", db, "--verify-with", writeStandInReplay(dir)}, dir.file("second.txt"));
    ASSERT_GT(second.port(), 0) << second.process().output();
    auto c = clientOf(second.port());
    std::string lines;
    // Until the verdict is in, the line differs from the expected one, so keep asking for up to
    // 500 rounds.
    for (int i = 0; i < 500 && lines != "kenji|12|1\n"; ++i) {
        lines = c.Get(pipe.c_str())->body;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(lines, "kenji|12|1\n");
    second.process().signal(SIGTERM);
    EXPECT_EQ(second.process().wait(), 0);
    std::string log = second.process().output();
    EXPECT_NE(log.find("replay verified (exit 0)"), std::string::npos) << log;
    EXPECT_EQ(log.find("kenji"), std::string::npos) << "no names in the log";
}
