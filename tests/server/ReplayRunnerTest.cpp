// Replays in their sandbox, with stand-in programs for the game: what each kind of
// program makes of a claim, and what the sandbox lets it have.
#include "server/ReplayRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/RunProgram.h"
#include "support/ScoreServiceSupport.h"

using namespace scores;
using scores_testing::ScratchDir;
using scores_testing::writeScript;
using End = ReplayResult::End;

namespace {

// Tight limits let the cases that run into them end soon: a hang is cut after 2 seconds, and
// endless printing once it passes 4096 bytes.
ReplayLimits quickLimits() {
    ReplayLimits l;
    l.wallSeconds = 2;
    l.cpuSeconds = 2;
    l.outputBytes = 4096;
    l.errorBytes = 64;
    return l;
}

// The cancel flag stays false for the whole run, so a replay started here ends by itself or at one
// of its limits.
ReplayResult replay(const std::string& program, const std::string& record = scores_testing::recordText(12),
                    ReplayLimits limits = quickLimits()) {
    std::atomic<bool> cancel{false};
    return ReplayRunner(program, "", limits).run(record, cancel);
}

}  // namespace

TEST(ReplayRunner, WhatEachReplayMakesOfAClaimOfTwelve) {
    ScratchDir dir;
    const std::string lines = "echo 'level %s'; echo 'highscore 12'; echo 'fingerprint 00ff'\n";
    // Works on a copy of `lines`, because replace changes the string in place. The 2 is the length
    // of "%s".
    auto printing = [&](const std::string& level) {
        std::string body = lines;
        return body.replace(body.find("%s"), 2, level);
    };
    // `end` is how the process stopped and `verified` what judgeReplay made of it. They are
    // checked apart, since a replay can exit normally and still not bear out the claim.
    struct Case {
        const char* what;
        std::string script;
        End end;
        bool verified;
        std::string inOutcome;
    };
    // A claim needs a clean exit, each of the three lines exactly once, and a level no lower than
    // the claim: 15 bears out a claim of 12, 11 does not. The right lines followed by exit 2 are
    // not enough.
    for (const Case& c : {
             Case{"at the claim", printing("12"), End::Exited, true, "level 12 reaches the claimed 12"},
             Case{"above it", printing("15"), End::Exited, true, "level 15 reaches"},
             Case{"below it", printing("11"), End::Exited, false, "level 11 is below the claimed 12"},
             Case{"a record for another build", "echo 'the data differs' >&2; exit 3\n", End::Exited, false,
                  "exit 3\nunverified: the replay gave no level\nstderr:\n  the data differs"},
             Case{"its lines, then an error exit", printing("12") + "exit 2\n", End::Exited, false, "exit 2"},
             Case{"a crash", "kill -SEGV $$\n", End::Signalled, false, "killed by signal 11"},
             Case{"garbage", "echo 'LEVEL: 99'; echo 'all good'\n", End::Exited, false, "  LEVEL: 99"},
             Case{"a level that is no number", printing("twelve"), End::Exited, false, "gave no level"},
             Case{"a line twice", printing("12") + "echo 'level 99'\n", End::Exited, false, "gave no level"},
             Case{"a line missing", "echo 'level 12'; echo 'highscore 12'\n", End::Exited, false, "gave no level"},
             Case{"megabytes", "while :; do echo 'level 12 level 12 level 12'; done\n", End::OutputTooLong, false,
                  "killed for printing too much"},
             Case{"a hang", "/bin/sleep 30\n", End::TimedOut, false, "killed at the time limit"},
             Case{"no program", "", End::Exited, false, "exit 127"},
         }) {
        // An empty script stands for a program that is not there. That shows as an ordinary exit
        // with code 127, not as an End value of its own.
        std::string program = c.script.empty() ? dir.file("missing") : writeScript(dir, "replay", c.script);
        ReplayResult r = replay(program);
        EXPECT_EQ(r.end, c.end) << c.what;
        // The claim is handed over as a number of its own; it matches the 12 that replay() puts in
        // its default record.
        ReplayVerdict v = judgeReplay(r, 12);
        EXPECT_EQ(v.verified, c.verified) << c.what << "\n" << v.outcome;
        EXPECT_NE(v.outcome.find(c.inOutcome), std::string::npos) << c.what << "\n" << v.outcome;
    }
}

TEST(ReplayRunner, KeepsOnlyTheHeadOfStandardError) {
    ScratchDir dir;
    // Too much on standard error is cut, not punished: the script runs on to its own exit 1, where
    // too much standard output would have ended it as OutputTooLong.
    auto r = replay(writeScript(dir, "replay", "for i in $(seq 2000); do echo \"error line $i\" >&2; done; exit 1\n"));
    EXPECT_EQ(r.end, End::Exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors.size(), 64u);
    EXPECT_EQ(r.errors.substr(0, 13), "error line 1\n");
}

TEST(ReplayRunner, TheReplayGetsItsFolderAndLimitsAndNothingElse) {
    ScratchDir dir;
    // A file the service has open, and a port it listens on: neither is the replay's.
    int leaked = open(dir.file("service-file").c_str(), O_CREAT | O_WRONLY, 0600);
    // The file was opened without O_CLOEXEC, so a started program would inherit the descriptor
    // unless the runner closes it.
    ASSERT_GE(leaked, 0);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port in `a` is still zero, so the system picks a free one; getsockname reads it back
    // below.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    int port = ntohs(a.sin_port);

    const std::string fd = std::to_string(leaked);
    // By the expected command line, $2 is the record's path and $5 the data folder. The /dev/tcp
    // try is a bash feature and sits in a subshell, so a refused connection does not end the
    // script.
    std::string program = writeScript(dir, "replay", R"sh(echo "args $*"
echo "cwd $PWD"
echo "env $(/usr/bin/env | /usr/bin/sort | /usr/bin/tr '\n' ' ')"
echo "fd FD $([ -e /proc/self/fd/FD ] && echo open || echo closed)"
echo "limits $(ulimit -t) $(ulimit -v)"
if (exec 3<>/dev/tcp/127.0.0.1/PORT) 2>/dev/null; then echo "net reached"; else echo "net cut"; fi
[ "$(< "$2")" = "$(< record.txt)" ] && echo "record here"
echo "data $([ -d "$5" ] && echo folder)"
)sh");
    {
        // The numbers go in afterwards: the script's text is easier to read without them.
        std::string text = testing_support::readFile(program);
        // Each key is replaced until none is left, as FD stands twice in the script. The values
        // are only digits, so a replacement never brings a key back and the loop ends.
        for (auto [key, value] : {std::pair<std::string, std::string>{"FD", fd}, {"PORT", std::to_string(port)}})
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
        // Writing over the file keeps its mode, so it can still be run. The temporary stream
        // closes at the end of the statement, before the runner starts the script.
        std::ofstream(program) << text;
    }
    ReplayLimits limits = quickLimits();
    limits.memoryBytes = 512 * 1024 * 1024;
    std::atomic<bool> cancel{false};
    ReplayResult r = ReplayRunner(program, "/srv/game/assets", limits).run(scores_testing::recordText(12), cancel);
    // Both stay open until the replay is over; closed earlier, they would make "closed" and "net
    // cut" true without the sandbox doing anything.
    close(leaked);
    close(listener);
    ASSERT_EQ(r.end, End::Exited) << r.output << r.errors;
    const std::string& out = r.output;
    // The folder's name is not known beforehand, so it is taken from the script's own "cwd" line;
    // the 4 is the length of "cwd ".
    std::string cwd = out.substr(out.find("cwd ") + 4, out.find('\n', out.find("cwd ")) - out.find("cwd ") - 4);
    EXPECT_NE(out.find("args --replay " + cwd + "/record.txt --verify --data-dir " + cwd + "/data --assets /srv/game/assets"),
              std::string::npos)
        << out;
    EXPECT_FALSE(std::filesystem::exists(cwd)) << "the scratch folder is removed after";
    // The whole environment is compared, so one variable passed on from the service would fail
    // this. Bash sets PWD, SHLVL and _ by itself. The space before the line end is the last
    // newline turned by tr.
    EXPECT_NE(out.find("env PWD=" + cwd + " SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy SHLVL=1 _=/usr/bin/env \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("fd " + std::to_string(leaked) + " closed"), std::string::npos) << out;
    // ulimit -v counts in KiB: 512 * 1024 * 1024 bytes are 524288. The 2 is cpuSeconds from
    // quickLimits.
    EXPECT_NE(out.find("limits 2 524288\n"), std::string::npos) << out;
    EXPECT_NE(out.find("record here"), std::string::npos) << out;
    EXPECT_NE(out.find("data folder"), std::string::npos) << out;
    // Not every machine lets the runner cut the network. Where it cannot, networkProblem gives the
    // reason, and the test logs it instead of failing.
    if (ReplayRunner::networkProblem().empty()) {
        EXPECT_NE(out.find("net cut"), std::string::npos) << out;
    } else {
        GTEST_LOG_(INFO) << "replays keep the network here: " << ReplayRunner::networkProblem();
    }
}

TEST(ReplayRunner, AHangIsKilledWithWhateverItStarted) {
    ScratchDir dir;
    // The hang leaves a child of its own behind, holding the output open.
    std::string program =
        writeScript(dir, "replay", "/bin/sleep 30 &\necho \"child $!\"\nwait\n");
    ReplayResult r = replay(program);
    EXPECT_EQ(r.end, End::TimedOut);
    auto at = r.output.find("child ");
    ASSERT_NE(at, std::string::npos) << r.output;
    // The shell printed $!, the id of its background sleep; stoi stops at the line end after the
    // number.
    pid_t child = std::stoi(r.output.substr(at + 6));
    // Killed and reaped by init: gone, or at most a zombie for a moment.
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        // Signal 0 sends nothing and only asks whether the process exists. A zombie still counts
        // as existing, hence up to 200 tries 10 ms apart, about two seconds in all.
        gone = kill(child, 0) != 0;
        if (!gone) usleep(10000);
    }
    EXPECT_TRUE(gone) << "the replay's child " << child << " still runs";
}

TEST(ReplayRunner, AStopEndsTheReplayAtOnce) {
    ScratchDir dir;
    // The stop is asked for before the replay starts. With the time limit at 60 seconds, as long
    // as the script sleeps, a runner that missed the flag would wait about a minute and not report
    // Cancelled.
    std::atomic<bool> cancel{true};
    ReplayLimits limits = quickLimits();
    limits.wallSeconds = 60;
    auto r = ReplayRunner(writeScript(dir, "replay", "/bin/sleep 60\n"), "", limits).run("x", cancel);
    EXPECT_EQ(r.end, End::Cancelled);
}
