// The service on loopback, through a real HTTP client, against each store.
#include "server/ScoreServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "host/http/EscapeForAddress.h"
#include "server/AccessLog.h"
#include "server/RateLimiter.h"
#include "server/ReplayRunner.h"
#include "server/Routes.h"
#include "server/RunRecord.h"
#include "server/Verifier.h"
#include "support/ScoreServiceSupport.h"

using namespace scores;
using scores_testing::StoreKind;
using scores_testing::TestStore;

namespace {

// Tests fill this by position, so the order of the fields matters: {2, 3} is two adds a second
// with a burst of three, and {0.001, 1, true} also turns on forwardedFor. The defaults hold
// nothing back and replay nothing.
struct ServiceOptions {
    double rate = 0;
    double burst = 1;
    bool forwardedFor = false;
    std::string replayProgram = {};  // empty: records are only kept
    // Once this many records wait for a replay, a further one is answered with 503.
    std::size_t maxQueued = 64;
    int replaySeconds = 20;
};

// A service on a free port of 127.0.0.1 with its own store and log file, and workers
// replaying records when it is given a program for them.
class Service {
public:
    // Built from the inside out: runner, verifier, routes, server, then the thread. The port is
    // settled before the thread starts, so a test can connect as soon as the constructor returns.
    // The store belongs to the test and must outlive the service.
    Service(TestStore& store, ServiceOptions o) : limiter_(o.rate, o.burst), log_(dir_.file("access.log")) {
        // Without a program runner_ and verifier_ stay null, and the policy below tells the routes
        // that nobody replays.
        if (!o.replayProgram.empty()) {
            ReplayLimits limits;
            limits.wallSeconds = o.replaySeconds;
            runner_ = std::make_unique<ReplayRunner>(o.replayProgram, "", limits);
            VerifierOptions vo;
            vo.workers = 1;
            vo.idlePoll = std::chrono::milliseconds(100);
            // The callback holds a bare pointer to the runner. That works because runner_ is
            // declared before verifier_ and so is destroyed after it.
            verifier_ = std::make_unique<Verifier>(
                store.store(),
                [r = runner_.get()](std::string_view record, const std::atomic<bool>& cancel) {
                    return r->run(record, cancel);
                },
                vo);
        }
        // The first value decides whether a record is queued or just kept. The last is called to
        // wake the worker, and does nothing when there is no verifier.
        RecordPolicy records{verifier_ != nullptr, o.maxQueued, [v = verifier_.get()] {
                                 if (v) v->wake();
                             }};
        routes_ = std::make_unique<Routes>(store.store(), limiter_, ScoreRange{}, records);
        server_ = std::make_unique<ScoreServer>(*routes_, log_, ServerOptions{4, 16, o.forwardedFor});
        port_ = server_->bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_->run(); });
    }
    // A test may have called stop already, so it can run twice. The joinable check covers the
    // thread, and the stop methods of the server and the verifier have to bear a second call.
    ~Service() { stop(); }
    // Waits for the requests under way, and for their log lines (written after the reply).
    void stop() {
        // The server goes first: once its thread is joined no request can queue a record or wake
        // the verifier, which is then stopped.
        server_->stop();
        if (thread_.joinable()) thread_.join();
        if (verifier_) verifier_->stop();
    }
    int port() const { return port_; }
    // Reads the file as it is at that moment, so a test that counts lines calls stop first.
    std::string log() const {
        std::ifstream in(dir_.file("access.log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        // The paths are sent as the game sends them, escaped already.
        c.set_url_encode(false);
        return c;
    }

private:
    // The order of these members matters, as they are built from top to bottom and destroyed in
    // reverse. log_ needs dir_ for its file name, the verifier uses the runner, and the server
    // uses the routes and the log.
    scores_testing::ScratchDir dir_;
    RateLimiter limiter_;
    AccessLog log_;
    std::unique_ptr<ReplayRunner> runner_;
    std::unique_ptr<Verifier> verifier_;
    std::unique_ptr<Routes> routes_;
    std::unique_ptr<ScoreServer> server_;
    int port_ = -1;
    std::thread thread_;
};

// Runs each test once for each kind of store. SetUp makes the store and a board, but no service: a
// test starts its own with the options it needs, and can put entries straight into the store
// first. The service is a local of the test, so it is gone before store_.
class ScoreServerTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);
        store_ = std::make_unique<TestStore>(GetParam());
        // A store that is not available skips its cases, but where redisRequired says it must be
        // there the run fails, since a skip would hide that nothing was tested.
        if (!store_->skipReason().empty()) {
            if (scores_testing::redisRequired()) FAIL() << store_->skipReason();
            GTEST_SKIP() << store_->skipReason();
        }
        board_ = store_->newBoard();
    }
    // The service works on the fixture's store, so a test can look at the same data from both
    // sides.
    std::unique_ptr<Service> start(ServiceOptions o = {}) {
        auto s = std::make_unique<Service>(*store_, o);
        EXPECT_GT(s->port(), 0);
        return s;
    }
    // The name is escaped, but the score goes in as it is given, so that a test can send a
    // malformed one.
    std::string addPath(const std::string& name, const std::string& score) const {
        return "/lb/" + board_.privateCode + "/add/" + host::escapeForAddress(name) + "/" + score;
    }
    std::string recordPath(const std::string& name, const std::string& score) const {
        return "/lb/" + board_.privateCode + "/record/" + host::escapeForAddress(name) + "/" + score;
    }
    // Gives -1 when no reply came, which no HTTP status equals, so a broken connection fails a
    // comparison and does not crash the test.
    static int post(httplib::Client& c, const std::string& path, const std::string& body) {
        auto r = c.Post(path.c_str(), body, "text/plain");
        return r ? r->status : -1;
    }
    std::string pipePath(const std::string& from = "0", const std::string& count = "10") const {
        return "/lb/" + board_.publicCode + "/pipe/" + from + "/" + count;
    }
    static int status(httplib::Client& c, const std::string& path) {
        auto r = c.Get(path.c_str());
        return r ? r->status : -1;
    }
    // An empty board reads as an empty string, so a failed read needs a text of its own to be told
    // from it.
    static std::string body(httplib::Client& c, const std::string& path) {
        auto r = c.Get(path.c_str());
        return r && r->status == 200 ? r->body : "(failed)";
    }

    std::unique_ptr<TestStore> store_;
    BoardCodes board_;
};

}  // namespace

TEST_P(ScoreServerTest, AddsAndReadsAsTheGameDoes) {
    auto service = start();
    auto c = service->client();
    // The order of sending matters: the two entries with 7 tie, and the one sent first must lead.
    // kenji's later 2 is accepted with 200 but leaves his 3 in place.
    for (auto [name, score] : std::vector<std::pair<std::string, std::string>>{
             {"Bo Bo/1", "5"}, {"\xc3\xa9", "7"}, {"kenji", "3"}, {"kenji", "2"}, {"yuki", "7"}, {"neg", "-5"}})
        EXPECT_EQ(status(c, addPath(name, score)), 200) << name;
    auto r = c.Get(pipePath().c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    // Each line is name, score and a verified mark, which is 0 here because no run has been
    // replayed.
    EXPECT_EQ(r->body, "\xc3\xa9|7|0\nyuki|7|0\nBo Bo/1|5|0\nkenji|3|0\nneg|-5|0\n");
    EXPECT_EQ(body(c, pipePath("1", "2")), "yuki|7|0\nBo Bo/1|5|0\n");
    EXPECT_EQ(body(c, pipePath("5", "10")), "");
    // Upper-case escapes are read the same way.
    EXPECT_EQ(status(c, "/lb/" + board_.privateCode + "/add/Bo+Bo%2F1/9"), 200);
    // The plus reads as a space and %2F as a slash, so the 9 lands on the entry that had 5 and
    // lifts it to the top, with no second entry made.
    EXPECT_EQ(body(c, pipePath("0", "1")), "Bo Bo/1|9|0\n");
}

TEST_P(ScoreServerTest, CountsAreCutAtOneHundred) {
    // These go straight into the store, which spares 120 requests. The score equals the number in
    // the name, so p119 leads and p0 is last.
    for (int i = 0; i < 120; ++i) store_->store().add(board_.publicCode, "p" + std::to_string(i), i);
    auto service = start();
    auto c = service->client();
    std::string all = body(c, pipePath("0", "1000"));
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 100);
    EXPECT_EQ(all.substr(0, 11), "p119|119|0\n");
    // The start is not cut as the count is: 119 skips all but the last of the 120 entries.
    EXPECT_EQ(body(c, pipePath("119", "100")), "p0|0|0\n");
    EXPECT_EQ(body(c, pipePath("0", "0")), "");
}

TEST_P(ScoreServerTest, AnEmptyBoardReadsAsNothing) {
    auto service = start();
    auto c = service->client();
    auto r = c.Get(pipePath().c_str());
    ASSERT_TRUE(r);
    // A board with no entries is still found: the answer is 200 with no text, where an unknown
    // public code gets 404.
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "");
}

TEST_P(ScoreServerTest, WrongCodesGetTheSameRefusal) {
    auto service = start();
    auto c = service->client();
    BoardCodes stranger = newBoardCodes();
    std::string near = board_.privateCode;
    // Swaps in a character that surely differs from the one there, whatever code was made.
    near[10] = near[10] == 'x' ? 'y' : 'x';
    // A code of another board, one with a single character changed, one cut short, one too long,
    // the public code, and one with an escape in place of its first character.
    std::vector<std::string> wrong{stranger.privateCode, near, board_.privateCode.substr(0, 43),
                                   board_.privateCode + "a", board_.publicCode, "%41" + board_.privateCode.substr(1)};
    for (const auto& code : wrong) {
        auto r = c.Get(("/lb/" + code + "/add/kenji/5").c_str());
        ASSERT_TRUE(r) << code;
        // Status and text are the same for each, so the reply does not tell a near miss from a
        // wild guess.
        EXPECT_EQ(r->status, 403) << code;
        EXPECT_EQ(r->body, "Forbidden\n") << code;
    }
    // Reads take the public code only.
    EXPECT_EQ(status(c, "/lb/" + stranger.publicCode + "/pipe/0/10"), 404);
    // The private code does not open the board for reading; it is answered just like an unknown
    // public code.
    EXPECT_EQ(status(c, "/lb/" + board_.privateCode + "/pipe/0/10"), 404);
    // None of the refused adds has left an entry behind.
    EXPECT_EQ(body(c, pipePath()), "");
}

TEST_P(ScoreServerTest, MalformedRequestsAreRefused) {
    auto service = start();
    auto c = service->client();
    const std::string add = "/lb/" + board_.privateCode + "/add/";
    const std::string pipe = "/lb/" + board_.publicCode + "/pipe/";
    struct Case {
        std::string path;
        int status;
    };
    // 404 means that no route has this shape: a part missing or left over, a trailing slash, or
    // capitals in the prefix. 400 means the route fits but a value does not. Among the names, %0a
    // is a line break, which would split a line of the board's text, %c3 alone is an unfinished
    // UTF-8 sequence, and %zz is no escape at all.
    for (const Case& k : {
             Case{"/", 404},
             Case{"/lb/", 404},
             Case{"/lb", 404},
             Case{pipe + "0", 404},
             Case{pipe + "0/10/", 404},
             Case{pipe + "0/10/x", 404},
             Case{"/LB/" + board_.publicCode + "/pipe/0/10", 404},
             Case{"/lb/" + board_.privateCode + "/remove/kenji/5", 404},
             Case{add + "kenji", 404},
             Case{pipe + "x/10", 400},
             Case{pipe + "-1/10", 400},
             Case{pipe + "2000000/10", 400},
             Case{add + "/5", 400},
             Case{add + "abcdefghijklm/5", 400},
             Case{add + "%0a/5", 400},
             Case{add + "%c3/5", 400},
             Case{add + "%zz/5", 400},
             Case{add + "kenji/1000001", 400},
             Case{add + "kenji/-1000001", 400},
             Case{add + "kenji/5.5", 400},
             Case{add + "kenji/", 400},
         }) {
        EXPECT_EQ(status(c, k.path), k.status) << k.path;
    }
    // Only GET: other methods are refused, and any body is refused before it is read.
    EXPECT_EQ(c.Post((pipe + "0/10").c_str())->status, 405);
    EXPECT_EQ(c.Delete((pipe + "0/10").c_str())->status, 405);
    // The one-byte body decides the answer here: it gives 413, where the POST without a body above
    // gets 405.
    EXPECT_EQ(c.Post((add + "kenji/5").c_str(), "x", "text/plain")->status, 413);
    EXPECT_EQ(body(c, pipePath()), "");
}

TEST_P(ScoreServerTest, OverlongPathsAreRefusedAndTheServiceGoesOn) {
    auto service = start();
    auto c = service->client();
    // The length of the path is judged before the name in it: a name that is merely too long gets
    // 400, as the 13 letters in the test above do.
    EXPECT_EQ(status(c, "/lb/" + board_.privateCode + "/add/" + std::string(600, 'a') + "/5"), 414);
    // Far past what httplib reads of a request line at all.
    EXPECT_EQ(status(c, "/lb/" + std::string(20000, 'a')), 414);
    // The same client goes on after both refusals, so neither may leave the service unable to
    // answer it.
    EXPECT_EQ(status(c, addPath("kenji", "5")), 200);
    EXPECT_EQ(body(c, pipePath()), "kenji|5|0\n");
}

TEST_P(ScoreServerTest, AFloodOfAddsIsHeldBackAndRecovers) {
    // Two adds a second with a burst of three.
    auto service = start({2, 3});
    auto c = service->client();
    std::vector<int> statuses;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) statuses.push_back(status(c, addPath("kenji", std::to_string(i))));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The bucket starts full, so the first three pass however fast or slow the machine is.
    EXPECT_EQ(std::vector<int>(statuses.begin(), statuses.begin() + 3), (std::vector<int>{200, 200, 200}));
    // The burst, and what 2 adds a second refilled while the flood went on (however slow
    // the machine): everything else was held back.
    auto passed = std::count(statuses.begin(), statuses.end(), 200);
    // The bound grows with the time measured. A flood of 0.5 seconds may pass 3 + 1 + 1 = 5 adds;
    // the last 1 makes up for the fraction that the cast drops.
    EXPECT_LE(passed, 3 + static_cast<long>(seconds * 2) + 1) << seconds << " s";
    // Passed and held back must add up to 20, so any other status, or a lost reply, fails here.
    EXPECT_EQ(passed + std::count(statuses.begin(), statuses.end(), 429), 20);
    // Reads are not held back.
    EXPECT_EQ(status(c, pipePath()), 200);
    // Wrong codes draw on the same bucket, so guessing is held back too.
    EXPECT_EQ(status(c, "/lb/" + newBoardCodes().privateCode + "/add/kenji/5"), 429);
    // At two a second, 600 ms bring back 1.2 adds, enough for the one that follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(status(c, addPath("kenji", "100")), 200);
}

TEST_P(ScoreServerTest, BehindAProxyEachPlayerHasABucket) {
    struct Case {
        bool forwardedFor;
        int secondPlayer;  // the status of the second player's first add
    };
    for (Case k : {Case{true, 200}, Case{false, 429}}) {
        // A thousandth of an add a second means the single add in a bucket does not come back
        // during the test. The service is new for each case, so its buckets start full.
        auto service = start({0.001, 1, k.forwardedFor});
        auto c = service->client();
        auto add = [&](const std::string& chain) {
            auto r = c.Get(addPath("p", "1").c_str(), {{"X-Forwarded-For", chain}});
            return r ? r->status : -1;
        };
        EXPECT_EQ(add("203.0.113.9, 198.51.100.1"), 200);
        // The proxy's own entry (the last) tells players apart; what a client wrote before it does not.
        EXPECT_EQ(add("203.0.113.9, 198.51.100.1"), 429);
        EXPECT_EQ(add("203.0.113.10, 198.51.100.1"), 429);
        EXPECT_EQ(add("198.51.100.2"), k.secondPlayer) << k.forwardedFor;
    }
}

TEST_P(ScoreServerTest, ManyClientsAtOnceLoseNothing) {
    auto service = start();
    // 8 clients with 12 names each make 96 entries, and the shared one makes 97. That must stay
    // within the 100 lines a read returns, or the count below no longer holds.
    constexpr int kClients = 8, kAdds = 12;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t)
        threads.emplace_back([&, t] {
            // Each thread has a client of its own, so the requests really run side by side.
            auto c = service->client();
            for (int i = 0; i < kAdds; ++i) {
                // Each round sends one add under a name nobody else uses and one under a name all
                // threads fight over, so both lost entries and lost climbs would show.
                ok += status(c, addPath("c" + std::to_string(t) + "n" + std::to_string(i), std::to_string(t * 100 + i))) == 200;
                ok += status(c, addPath("shared", std::to_string(10000 + t * 100 + i))) == 200;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok, kClients * kAdds * 2);
    auto c = service->client();
    std::string all = body(c, pipePath("0", "100"));
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), kClients * kAdds + 1);
    // The highest shared score is 10000 + 7 * 100 + 11 = 10711. It must win whichever thread
    // happens to finish last.
    EXPECT_EQ(all.substr(0, all.find('\n')), "shared|" + std::to_string(10000 + (kClients - 1) * 100 + kAdds - 1) + "|0");
}

TEST_P(ScoreServerTest, TheLogNamesRoutesNeverCodes) {
    // A burst of one makes the second add a 429, so the log has a held-back add to show.
    auto service = start({1, 1});
    auto c = service->client();
    status(c, addPath("kenji", "5"));
    status(c, addPath("kenji", "6"));
    status(c, pipePath());
    // A right code with an unknown action matches no route, and the log calls such a route "none".
    status(c, "/lb/" + board_.privateCode + "/nothing");
    status(c, "/lb/" + newBoardCodes().privateCode + "/add/x/1");
    // The five lines are sure to be in the file only once the service has stopped.
    service->stop();
    std::string log = service->log();
    EXPECT_NE(log.find("127.0.0.1 add 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.1 add 429 "), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.1 pipe 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.1 none 404 "), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);
    // Looks for just the first eight characters, so that a shortened code in the log is caught as
    // well.
    EXPECT_EQ(log.find(board_.privateCode.substr(0, 8)), std::string::npos) << log;
    EXPECT_EQ(log.find(board_.publicCode.substr(0, 8)), std::string::npos) << log;
    EXPECT_EQ(log.find("kenji"), std::string::npos) << log;
}

namespace {

// Sends `request` as it stands on a connection of its own; the reply's status line (and
// no more is waited for: a refused body is never read, so the connection may stay open).
std::string statusLine(int port, const std::string& request) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // After five seconds without data recv gives up, so a service that waits for the body makes
    // the test fail with an empty status line and not hang.
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string reply;
    // A send cut short counts as a failure, leaving the reply empty. MSG_NOSIGNAL keeps a closed
    // connection from raising SIGPIPE.
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[512];
        // The reply may arrive in pieces, so it is gathered until the first line is whole.
        while (reply.find("\r\n") == std::string::npos) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    // If no line end came, find gives npos and the whole of what was read is returned, which may
    // be nothing.
    return reply.substr(0, reply.find("\r\n"));
}

}  // namespace

TEST_P(ScoreServerTest, RecordsAreCheckedLikeAddsBeforeAnyReplay) {
    // The board's best for kenji is 12, and the cases below are judged against it.
    store_->store().add(board_.publicCode, "kenji", 12);
    auto service = start();
    auto c = service->client();
    const std::string good = scores_testing::recordText(12);
    // At sixty frames a second an hour is 216000 frames, and this run has one more.
    std::string hourAndAFrame = scores_testing::recordText(12, 216001);
    std::string noHeader = "10 key down d\n";
    struct Case {
        std::string path, body;
        int status;
    };
    // A wrong code gives 403, a bad name, score or record text 400, and a sound record that does
    // not match the board's best 409. The record for 11 agrees with its own path, so only the
    // comparison with the board turns it away. Routes that take no body answer 413.
    for (const Case& k : {
             Case{"/lb/" + newBoardCodes().privateCode + "/record/kenji/12", good, 403},
             Case{"/lb/" + board_.publicCode + "/record/kenji/12", good, 403},
             Case{recordPath("abcdefghijklm", "12"), good, 400},
             Case{recordPath("a|b", "12"), good, 400},
             Case{recordPath("kenji", "12.0"), good, 400},
             Case{recordPath("kenji", "1000001"), good, 400},
             Case{recordPath("kenji", "12"), noHeader, 400},
             Case{recordPath("kenji", "12"), "", 400},
             Case{recordPath("kenji", "12"), hourAndAFrame, 400},
             Case{recordPath("kenji", "12"), scores_testing::recordText(13), 400},  // claims another score
             Case{recordPath("kenji", "11"), scores_testing::recordText(11), 409},  // not the best
             Case{recordPath("yuki", "12"), good, 409},                             // no entry at all
             Case{recordPath("kenji", "12"), good, 202},
             Case{"/lb/" + board_.privateCode + "/record/kenji", good, 413},  // no route: no body
             Case{"/lb/" + board_.privateCode + "/add/kenji/12", good, 413},
         }) {
        EXPECT_EQ(post(c, k.path, k.body), k.status) << k.path << "\n" << k.body.substr(0, 60);
    }
    EXPECT_EQ(store_->store().record(board_.publicCode, "kenji")->state, RecordState::Kept)
        << "nobody replays here: the record is only kept";
    // The reason is given for what the game can get wrong.
    auto r = c.Post(recordPath("kenji", "12").c_str(), hourAndAFrame, "text/plain");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "Bad Request: the run is longer than an hour\n");
    // Other methods and a GET of the record route are still refused, and the board reads as before.
    EXPECT_EQ(status(c, recordPath("kenji", "12")), 405);
    EXPECT_EQ(c.Put(recordPath("kenji", "12").c_str(), "", "text/plain")->status, 405);
    EXPECT_EQ(c.Post(pipePath().c_str())->status, 405);
    // Keeping a record without replaying it does not mark the entry: the last field is still 0.
    EXPECT_EQ(body(c, pipePath()), "kenji|12|0\n");
}

TEST_P(ScoreServerTest, ABodyIsRefusedBeforeItIsRead) {
    store_->store().add(board_.publicCode, "kenji", 12);
    auto service = start();
    // Ends without the blank line that closes the headers, so that each case can add its own
    // headers before it.
    const std::string head = "POST " + recordPath("kenji", "12") + " HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* what;
        std::string request;
        std::string status;
    };
    // Only headers are sent, never the body they announce, so a right answer shows that the
    // service decided from them alone. 1048577 is one byte more than a MiB, and the client that
    // asks first must hear 413 and not be told to continue.
    for (const Case& k : {
             Case{"over a MiB", head + "Content-Length: 1048577\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
             Case{"a length that is no number", head + "Content-Length: 12x\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
             Case{"asking first", head + "Content-Length: 5000000\r\nExpect: 100-continue\r\n\r\n",
                  "HTTP/1.1 413 Payload Too Large"},
             Case{"no length", head + "\r\n", "HTTP/1.1 411 Length Required"},
             Case{"chunks", head + "Transfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411 Length Required"},
             Case{"a body elsewhere", "GET " + pipePath() + " HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\n",
                  "HTTP/1.1 413 Payload Too Large"},
             Case{"another method", "DELETE " + pipePath() + " HTTP/1.1\r\nHost: x\r\n\r\n",
                  "HTTP/1.1 405 Method Not Allowed"},
         })
        EXPECT_EQ(statusLine(service->port(), k.request), k.status) << k.what;
    // A MiB exactly is taken.
    std::string whole = scores_testing::recordText(12);
    while (whole.size() < kMaxRecordBytes) whole += "100 key down d\n";
    // The padding overshoots the limit, so the text is cut to one byte below it and closed with a
    // line break, which makes exactly kMaxRecordBytes.
    whole.resize(kMaxRecordBytes - 1);
    whole += "\n";
    auto c = service->client();
    EXPECT_EQ(post(c, recordPath("kenji", "12"), whole), 202);
    EXPECT_EQ(store_->store().record(board_.publicCode, "kenji")->body.size(), kMaxRecordBytes);
    // One byte more is refused while the client still sends it: it hears 413, or has its
    // connection cut under the rest of its body.
    int over = post(c, recordPath("kenji", "12"), whole + "x");
    EXPECT_TRUE(over == 413 || over == -1) << over;
    // Whichever way the oversized one failed, the record taken before it must still be there,
    // whole.
    EXPECT_EQ(store_->store().record(board_.publicCode, "kenji")->body, whole);
}

TEST_P(ScoreServerTest, ARecordDrawsOnTheAddsBucket) {
    // Three tokens that do not come back during the test. The add, the good record and the
    // malformed one spend one each, so even a record refused with 400 costs a token, and after
    // that both kinds of request get 429.
    auto service = start({0.001, 3});
    auto c = service->client();
    EXPECT_EQ(status(c, addPath("kenji", "12")), 200);
    EXPECT_EQ(post(c, recordPath("kenji", "12"), scores_testing::recordText(12)), 202);
    EXPECT_EQ(post(c, recordPath("kenji", "12"), "not even a record"), 400);
    EXPECT_EQ(post(c, recordPath("kenji", "12"), scores_testing::recordText(12)), 429);
    EXPECT_EQ(status(c, addPath("kenji", "13")), 429);
}

TEST_P(ScoreServerTest, AReplayedRunShowsVerifiedInTheBoard) {
    // Declared before the service, so the program's directory is still there while the service may
    // run it.
    scores_testing::ScratchDir programs;
    ServiceOptions o;
    o.replayProgram = scores_testing::writeStandInReplay(programs);
    auto service = start(o);
    auto c = service->client();
    // Replays run in the background, so the board is read again every 10 ms, up to 500 times,
    // until it shows the expected lines. On giving up, the failure shows what the board reads.
    auto boardReads = [&](const std::string& lines) {
        for (int i = 0; i < 500; ++i) {
            if (body(c, pipePath()) == lines) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << body(c, pipePath());
        return false;
    };
    ASSERT_EQ(status(c, addPath("kenji", "12")), 200);
    ASSERT_EQ(status(c, addPath("yuki", "30")), 200);
    EXPECT_EQ(post(c, recordPath("kenji", "12"), scores_testing::recordText(12)), 202);
    // Its replay falls two levels short of the claim.
    EXPECT_EQ(post(c, recordPath("yuki", "30"), scores_testing::recordText(30, 600, "0.016666668", "# shortfall 2\n")),
              202);
    ASSERT_TRUE(boardReads("yuki|30|0\nkenji|12|1\n"));
    // yuki's line ends in 0 before and after the failed replay, so the board cannot tell when it
    // is over; the state of the stored record can.
    for (int i = 0; i < 500 && store_->store().record(board_.publicCode, "yuki")->state != RecordState::Unverified; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto yuki = store_->store().record(board_.publicCode, "yuki");
    EXPECT_EQ(yuki->state, RecordState::Unverified);
    // The claim of 30 less the shortfall of 2 gives the 28.
    EXPECT_NE(yuki->outcome.find("level 28 is below the claimed 30"), std::string::npos) << yuki->outcome;
    // Sending the verified run again changes nothing; climbing without a new run unverifies.
    auto again = c.Post(recordPath("kenji", "12").c_str(), scores_testing::recordText(12), "text/plain");
    ASSERT_TRUE(again);
    // 200 and not 202: the run is verified already, so nothing new is queued.
    EXPECT_EQ(again->status, 200);
    ASSERT_EQ(status(c, addPath("kenji", "40")), 200);
    // The mark belongs to the score that was replayed: 12 was proven, 40 is not.
    EXPECT_EQ(body(c, pipePath()), "kenji|40|0\nyuki|30|0\n");
}

TEST_P(ScoreServerTest, AFloodOfRecordsStaysBoundedAndReadsGoOn) {
    scores_testing::ScratchDir programs;
    ServiceOptions o;
    // Every replay hangs: nothing leaves the queue while the flood goes on.
    o.replayProgram = scores_testing::writeScript(programs, "hang", "/bin/sleep 60\n");
    o.maxQueued = 4;
    // Long enough that the time limit does not end the hanging replay while the test runs, which
    // would free a place in the queue.
    o.replaySeconds = 60;
    auto service = start(o);
    constexpr int kRecords = 40;
    // A record is taken only for a score that is on the board, so each sender's entry has to exist
    // before the flood.
    for (int i = 0; i < kRecords; ++i) store_->store().add(board_.publicCode, "p" + std::to_string(i), i);
    std::atomic<int> accepted{0}, refused{0}, readsOk{0}, reads{0};
    std::atomic<bool> flooding{true};
    // Reads the board without pause while the senders push, to show that a full queue does not
    // stop the reads.
    std::thread reader([&] {
        auto c = service->client();
        while (flooding) {
            ++reads;
            readsOk += status(c, pipePath()) == 200;
        }
    });
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&, t] {
            auto c = service->client();
            // Sender t takes t, t + 4, t + 8 and so on, so the four together send each of the 40
            // records once.
            for (int i = t; i < kRecords; i += 4) {
                auto r = c.Post(recordPath("p" + std::to_string(i), std::to_string(i)).c_str(),
                                scores_testing::recordText(i), "text/plain");
                if (r && r->status == 202) ++accepted;
                // A 503 counts only with its Retry-After header, so the sum below also proves that
                // each refusal carried it.
                if (r && r->status == 503 && r->get_header_value("Retry-After") == "60") ++refused;
            }
        });
    for (auto& t : senders) t.join();
    // The flag has to fall before the join, or the reader would loop for ever.
    flooding = false;
    reader.join();
    // Four waiting, and at most the one the worker took.
    EXPECT_GE(accepted, 4);
    EXPECT_LE(accepted, 5);
    EXPECT_EQ(accepted + refused, kRecords);
    EXPECT_EQ(store_->store().queuedRecords(), 4u);
    // Without this the next check would pass even if the reader had not made a single request.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(readsOk, reads);
    auto c = service->client();
    // A full queue holds back records, not adds.
    EXPECT_EQ(status(c, addPath("late", "1")), 200);
    // Stopping ends the hanging replay at once and puts its record back.
    service->stop();
    // Whether four or five were accepted, all of them wait again, including the one whose replay
    // was cut off.
    EXPECT_EQ(store_->store().queuedRecords(), static_cast<std::size_t>(accepted.load()));
}

// Runs the whole suite on both stores. The function names each run after its store, so a failure
// shows which one it was.
INSTANTIATE_TEST_SUITE_P(Stores, ScoreServerTest, testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                             return std::string(scores_testing::storeKindName(info.param));
                         });
