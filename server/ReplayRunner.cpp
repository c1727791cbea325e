/*
 * Replays a recorded run in a child process held to limits, then judges what that process printed.
 * ReplayRunner::run makes the scratch folder, pipes and argument arrays first, forks, and lets the
 * child turn itself into the game through becomeReplay. The parent reads both pipes until they
 * close or it has a reason to kill, then reaps the child and fills a ReplayResult. judgeReplay
 * works from that result alone and starts no process. Replays share only the cached answer of
 * networkProblem; folder, pipes and buffers belong to one call.
 */
#include "server/ReplayRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace scores {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Exit codes of the child before the game runs, so that the outcome tells them apart.
constexpr int kExecFailed = 127;
// run() explains this code only when it asked for a separate network; otherwise 125 is just the
// game's own exit code.
constexpr int kIsolationFailed = 125;

// Between fork and exec only async-signal-safe calls: everything the child needs is
// made before the fork.
struct ChildSetup {
    int out = -1, err = -1, in = -1;
    // The pointers here and below are borrowed from strings and vectors in run(), which have to
    // stay unchanged until the fork.
    const char* folder = nullptr;
    const char* program = nullptr;
    char** argv = nullptr;
    char** envp = nullptr;
    ReplayLimits limits;
    bool ownNetwork = false;
};

// Runs in the child only and never returns: execve replaces the process or _exit ends it. _exit
// rather than exit, because the child holds a copy of the service's memory and must not run its
// exit handlers or flush its buffers a second time.
[[noreturn]] void becomeReplay(const ChildSetup& s) {
    setpgid(0, 0);
    // The service blocks its stop signals and ignores SIGPIPE; the game starts afresh.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    // The copies made by dup2 lack the close-on-exec flag, so 0, 1 and 2 survive execve although
    // the originals do not. This has to come before everything from 3 up is closed, since that
    // takes the originals too.
    if (dup2(s.in, 0) < 0 || dup2(s.out, 1) < 0 || dup2(s.err, 2) < 0) _exit(kExecFailed);
    // Nothing of the service's stays open: its sockets, its store, other replays' pipes.
    if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
        for (int fd = 3; fd < 65536; ++fd) close(fd);
    if (chdir(s.folder) != 0) _exit(kExecFailed);
    // Limits set here carry over execve and so bind the game. With cpuSeconds at 300 the soft CPU
    // limit is 300 and the hard one 301, which leaves one second between the signal and the kill.
    auto limit = [](int resource, rlim_t soft, rlim_t hard) {
        rlimit r{soft, hard};
        setrlimit(resource, &r);
    };
    // The soft CPU limit sends SIGXCPU; a game that catches it meets the hard one.
    limit(RLIMIT_CPU, static_cast<rlim_t>(s.limits.cpuSeconds), static_cast<rlim_t>(s.limits.cpuSeconds) + 1);
    if (s.limits.memoryBytes > 0) limit(RLIMIT_AS, s.limits.memoryBytes, s.limits.memoryBytes);
    limit(RLIMIT_FSIZE, s.limits.fileBytes, s.limits.fileBytes);
    limit(RLIMIT_CORE, 0, 0);
    // Done in the child, so the service keeps its own network. The separate exit code lets run()
    // tell this failure from a failed exec.
    if (s.ownNetwork && unshare(CLONE_NEWNET) != 0) _exit(kIsolationFailed);
    execve(s.program, s.argv, s.envp);
    // Reached only when execve failed, because on success it does not return.
    _exit(kExecFailed);
}

// Builds the null-terminated array that execve expects. The entries point into the strings' own
// buffers, so the vector passed in must outlive the result and must not be changed meanwhile.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A folder of its own under the system's temporary folder, removed with everything in
// it when dropped.
class Scratch {
public:
    // mkdtemp fills in the X's in place and makes the folder for this user alone. On failure path_
    // stays empty, which is what run() checks for.
    Scratch() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "pocket-replay-XXXXXX").string();
        if (ec) pattern = "/tmp/pocket-replay-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    // The error_code form of remove_all does not throw on a file system error, so a folder that
    // cannot be removed does not upset a return from run().
    ~Scratch() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would have the same folder removed twice, the first time while the other owner still
    // uses it.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Owns both ends of a pipe, with -1 for an end that is closed or was never opened. pipe2 gives
// both ends or neither, so testing one end is enough to see a failure.
struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        // Close-on-exec keeps these ends out of programs that other threads start at the same
        // time. A write end held there would keep this pipe from reaching its end.
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    // Setting -1 makes a second close harmless, and the read loop in run() takes it to mean that
    // this stream is finished.
    void closeRead() {
        if (read >= 0) close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0) close(write);
        write = -1;
    }
};

ReplayResult notStarted(std::string why) {
    ReplayResult r;
    r.end = ReplayResult::End::NotStarted;
    r.problem = std::move(why);
    return r;
}

}  // namespace

ReplayRunner::ReplayRunner(std::string program, std::string assetsDir, ReplayLimits limits)
    : program_(std::move(program)), assetsDir_(std::move(assetsDir)), limits_(limits) {}

// Tries unshare in a throwaway child, because a success would move the caller itself into the new
// namespace. The static local is initialised once even when several threads arrive together, and
// its answer holds for the life of the process.
const std::string& ReplayRunner::networkProblem() {
    static const std::string problem = [] {
        pid_t pid = fork();
        if (pid < 0) return std::string("cannot start a process to try");
        if (pid == 0) _exit(unshare(CLONE_NEWNET) == 0 ? 0 : 1);
        int status = 0;
        // An interrupted wait must be repeated: status would still be 0, which reads below as a
        // clean exit and so as a network that works.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::string();
        return std::string("the kernel refused a network namespace (unshare(CLONE_NEWNET) wants CAP_SYS_ADMIN)");
    }();
    return problem;
}

// Blocks the calling thread until the child is reaped. Failures up to and including the fork come
// back as NotStarted with a reason; after that, `end` says how the child finished.
ReplayResult ReplayRunner::run(std::string_view record, const std::atomic<bool>& cancel) const {
    Scratch scratch;
    if (scratch.path().empty()) return notStarted("cannot make a scratch folder");
    const std::string recordFile = scratch.path() + "/record.txt";
    const std::string dataDir = scratch.path() + "/data";
    {
        // The inner scope closes the stream, and so flushes it, before the game is started to read
        // the file.
        std::ofstream out(recordFile, std::ios::binary);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
        if (!out) return notStarted("cannot write the record to the scratch folder");
    }
    std::error_code ec;
    fs::create_directory(dataDir, ec);
    if (ec) return notStarted("cannot make the data folder");

    // Each argument is an element of its own and no shell is involved, so spaces or quotes in a
    // path need no escaping.
    std::vector<std::string> args{program_, "--replay", recordFile, "--verify", "--data-dir", dataDir};
    if (!assetsDir_.empty()) {
        args.push_back("--assets");
        args.push_back(assetsDir_);
    }
    std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    auto argv = pointers(args);
    auto envp = pointers(env);

    Pipe out, err;
    int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out.read < 0 || err.read < 0 || devNull < 0) {
        if (devNull >= 0) close(devNull);
        return notStarted("cannot make the replay's pipes");
    }
    ChildSetup setup;
    setup.out = out.write;
    setup.err = err.write;
    setup.in = devNull;
    setup.folder = scratch.path().c_str();
    // execve does not search PATH, and the child has changed to the scratch folder by then, so a
    // relative program path would be looked up there.
    setup.program = program_.c_str();
    setup.argv = argv.data();
    setup.envp = envp.data();
    setup.limits = limits_;
    // Asked before the fork because the first call forks and waits itself, which the child must
    // not do. When it names a problem, the replay runs on the service's network.
    setup.ownNetwork = networkProblem().empty();

    pid_t pid = fork();
    if (pid == 0) becomeReplay(setup);
    close(devNull);
    // A pipe reports its end only once every write end is closed. If the parent kept its own, the
    // loop below would run on to the deadline after the game had gone.
    out.closeWrite();
    err.closeWrite();
    if (pid < 0) return notStarted("cannot start a process");
    // Also here, so that a kill of the group cannot come before the child made it.
    setpgid(pid, pid);

    ReplayResult result;
    result.end = ReplayResult::End::Exited;
    auto deadline = Clock::now() + std::chrono::seconds(limits_.wallSeconds);
    bool killed = false;
    // The first reason wins; later calls change nothing. The child is also killed by its own id,
    // in case the group does not exist. `killed` later keeps the wait status from replacing the
    // reason.
    auto killGroup = [&](ReplayResult::End why) {
        if (!killed) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            killed = true;
            result.end = why;
        }
    };
    char buffer[16384];
    while (out.read >= 0 || err.read >= 0) {
        if (cancel) {
            killGroup(ReplayResult::End::Cancelled);
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            killGroup(ReplayResult::End::TimedOut);
            break;
        }
        // poll skips entries with a negative descriptor, so a closed pipe keeps its slot and index
        // 0 stays standard output. With 250 ms left the wait is 100 ms, with 40 ms left it is 40.
        pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        // Short waits, so that a stop is heard soon.
        int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left, 100)));
        // After an interruption ready is -1, so the inner loop is skipped and the round starts
        // again with fresh checks of cancel and deadline.
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // A hang-up can arrive with bytes still in the pipe, so it is read like data; only a
            // read of 0 or an error closes this side.
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                (i == 0 ? out : err).closeRead();
                continue;
            }
            auto bytes = static_cast<std::size_t>(n);
            if (i == 0) {
                // Checked before appending, so the output never exceeds the limit. With 60000
                // bytes held and 8000 read, 68000 is over 65536: the replay is killed and the
                // 60000 stay. Exactly 65536 is still allowed.
                if (result.output.size() + bytes > limits_.outputBytes) {
                    killGroup(ReplayResult::End::OutputTooLong);
                    break;
                }
                result.output.append(buffer, bytes);
            } else if (result.errors.size() < limits_.errorBytes) {
                // With 4000 bytes held and 500 read, 96 are kept to reach 4096. Reading goes on
                // after that, so a talkative game does not block on a full pipe.
                result.errors.append(buffer, std::min(bytes, limits_.errorBytes - result.errors.size()));
            }
        }
        if (killed) break;
    }
    // Both pipes are closed: the child has ended, or has closed them and goes on. It gets
    // until the deadline; then whatever is left of its group goes, stray children too.
    int status = 0;
    while (!killed) {
        // Zeroed each round, because waitid also returns 0 when WNOHANG finds nothing; only si_pid
        // then shows whether the child has ended.
        siginfo_t info{};
        // WNOWAIT leaves it a zombie, so its group id cannot be anybody else's yet.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
        if (cancel) killGroup(ReplayResult::End::Cancelled);
        else if (Clock::now() >= deadline) killGroup(ReplayResult::End::TimedOut);
        else usleep(10000);
    }
    // Must stay before the waitpid, which frees the id for reuse.
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // After a kill of ours the status would only show SIGKILL and hide whether it was the time
    // limit, the output limit or a stop.
    if (!killed) {
        if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.end = ReplayResult::End::Signalled;
            result.signal = WTERMSIG(status);
        }
        if (result.end == ReplayResult::End::Exited && result.exitCode == kIsolationFailed && setup.ownNetwork)
            result.problem = "the replay could not get a network of its own";
    }
    return result;
}

namespace {

// The first few lines of a text, each cut short, for an outcome someone will read.
std::string head(std::string_view text, std::size_t lines = 5, std::size_t width = 200) {
    std::string out;
    for (std::size_t n = 0; n < lines && !text.empty(); ++n) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        out += "  ";
        out += line.substr(0, width);
        out += '\n';
        // Drops the whole line, not just the part shown: a first line of 1000 characters gives
        // 200, and the next entry is the second line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
}

// The three lines of a replay, each once and nothing else; empty when they are not so.
std::map<std::string, std::string> verdictLines(std::string_view output) {
    std::map<std::string, std::string> lines;
    while (!output.empty()) {
        auto end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        // "level 12" becomes key "level" with value "12". A blank line has no space and so refuses
        // the whole output, as an unknown or repeated key does. The order of the lines does not
        // matter.
        auto space = line.find(' ');
        if (space == std::string_view::npos) return {};
        std::string key(line.substr(0, space));
        if ((key != "level" && key != "highscore" && key != "fingerprint") || lines.count(key)) return {};
        lines[key] = std::string(line.substr(space + 1));
    }
    // Only three keys get in and none twice, so a size of 3 means that all are there.
    return lines.size() == 3 ? lines : std::map<std::string, std::string>{};
}

// Takes an optional minus and digits up to the very end of the string: "12abc", " 12" and a value
// beyond 64 bits are refused.
bool wholeNumber(const std::string& s, std::int64_t& out) {
    if (s.empty() || s.front() == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Writes the outcome from top to bottom: how the process ended, what it printed, the verdict, then
// the start of its standard error. `verified` stays false unless the verdict branch sets it.
ReplayVerdict judgeReplay(const ReplayResult& result, std::int64_t claimed) {
    ReplayVerdict v;
    std::string& o = v.outcome;
    using End = ReplayResult::End;
    switch (result.end) {
        case End::Exited:
            o += "exit ";
            o += std::to_string(result.exitCode);
            break;
        case End::Signalled:
            o += "killed by signal ";
            o += std::to_string(result.signal);
            // The runner's own kills have ends of their own, so a SIGKILL seen here came from
            // elsewhere, such as the hard CPU limit.
            if (result.signal == SIGXCPU || result.signal == SIGKILL) o += " (the CPU limit, or the kernel)";
            break;
        case End::TimedOut: o += "killed at the time limit"; break;
        case End::OutputTooLong: o += "killed for printing too much"; break;
        case End::Cancelled: o += "stopped with the service"; break;
        case End::NotStarted: o += "not started"; break;
    }
    if (!result.problem.empty()) {
        o += ": ";
        o += result.problem;
    }
    o += '\n';
    auto lines = verdictLines(result.output);
    std::int64_t level = 0;
    bool readable = !lines.empty() && wholeNumber(lines["level"], level);
    if (readable) {
        for (const char* key : {"level", "highscore", "fingerprint"}) {
            o += key;
            o += ' ';
            o += lines[key].substr(0, 200);
            o += '\n';
        }
    } else if (!result.output.empty()) {
        o += "stdout, not the replay's three lines:\n";
        o += head(result.output);
    }
    // Three good lines are not enough, since a game can print them and then crash or hang. With a
    // claim of 10, level 12 gives "verified: level 12 reaches the claimed 10" and level 9 gives
    // "unverified: level 9 is below the claimed 10".
    if (result.end == End::Exited && result.exitCode == 0 && readable) {
        v.verified = level >= claimed;
        o += v.verified ? "verified: " : "unverified: ";
        o += "level ";
        o += std::to_string(level);
        o += v.verified ? " reaches " : " is below ";
        o += "the claimed ";
        o += std::to_string(claimed);
        o += '\n';
    } else {
        o += "unverified: the replay gave no level\n";
    }
    if (!result.errors.empty()) {
        o += "stderr:\n";
        o += head(result.errors);
    }
    return v;
}

}  // namespace scores
