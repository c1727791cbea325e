/*
 * Starts and stops the background programs behind the score service's tests, and makes the scripts
 * and record texts they are fed. ChildProcess does the spawning, polling and reaping; RedisServer
 * and ScoresService each own one and poll until it is ready, the first by connecting to it, the
 * second by reading its output file. TestStore puts either a SQLite file or such a Redis behind
 * the one ScoreStore interface. A server that did not come up is reported through its state, a
 * port of -1, so callers check that before they use it.
 */
#include "support/ScoreServiceSupport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/RedisStore.h"
#include "server/SqliteStore.h"

extern char** environ;

namespace scores_testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/pocket-scores-XXXXXX";
    if (char* d = mkdtemp(pattern)) path_ = d;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile)
    : outputFile_(outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added: standard output must be open on
    // the file before standard error is made a duplicate of it. With O_APPEND a file that already
    // exists is added to, so output() also returns what it held before.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The child starts with no signals blocked, whatever the test's threads block.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> args;
    // The pointers lead into the strings of argv, which outlive the spawn call. The list must end
    // in a null pointer, and args[0] must be a path, as posix_spawn does not search PATH.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // A pid of -1 makes started() false and turns signal(), wait() and the destructor into no-ops.
    if (posix_spawn(&pid_, args[0], &actions, &attr, args.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0 || reaped_) return;
    kill(pid_, SIGTERM);
    // wait() also gives -1 for a child that SIGTERM ended, so reaped_ tells the two cases apart:
    // SIGKILL goes only to a child that is still there after 10 seconds.
    if (wait(std::chrono::seconds(10)) == -1 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void ChildProcess::signal(int sig) {
    // Once a child is reaped the system may give its pid to another process, so no signal is sent
    // after that.
    if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return -1;
    auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        // Polls every 5 ms without blocking, so that the timeout can be kept. The exit code is
        // handed out once: after a child is reaped, another call finds no such child and returns
        // -1.
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (r < 0 || std::chrono::steady_clock::now() > until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ChildProcess::output() const {
    std::ifstream in(outputFile_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string findProgram(const std::string& name) {
    std::vector<std::string> folders{"/usr/bin", "/usr/sbin", "/usr/local/bin"};
    if (const char* path = std::getenv("PATH")) {
        std::stringstream s(path);
        std::string folder;
        while (std::getline(s, folder, ':'))
            if (!folder.empty()) folders.insert(folders.begin(), folder);
    }
    for (const auto& folder : folders) {
        std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool redisRequired() {
    const char* v = std::getenv("POCKET_REQUIRE_REDIS");
    return v && std::string(v) == "1";
}

int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, and getsockname then tells which one. The socket
    // is closed before returning, so that the program started next can bind the port itself.
    a.sin_port = 0;
    socklen_t length = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

namespace {

// Up (a Redis with a password answers, if only to refuse a connection without it).
bool answersPing(int port, const std::vector<std::string>& extraArgs) {
    std::string password;
    // The bound i + 1 keeps a trailing --requirepass without a value from reading past the end. If
    // the option is given twice, the later password is used.
    for (std::size_t i = 0; i + 1 < extraArgs.size(); ++i)
        if (extraArgs[i] == "--requirepass") password = extraArgs[i + 1];
    try {
        // Constructing the store is the whole probe: if it throws StoreError, the server counts as
        // not answering yet.
        scores::RedisStore probe("127.0.0.1", port, 1, password);
        return true;
    } catch (const scores::StoreError&) {
        return false;
    }
}

}  // namespace

// dir_ is declared before process_, so on destruction the server is stopped first and its folder
// removed after that.
RedisServer::RedisServer(int wantedPort, const std::vector<std::string>& extraArgs) {
    std::string program = RedisServer::program();
    if (program.empty()) {
        problem_ = "redis-server is not installed (Debian: apt-get install redis-server)";
        return;
    }
    // A port found free may be taken before Redis binds it: then another one is tried.
    for (int attempt = 0; attempt < 5 && port_ < 0; ++attempt) {
        // A wanted port is tried again on each of the five attempts, while otherwise each attempt
        // asks for a new free one.
        int port = wantedPort > 0 ? wantedPort : freePort();
        std::vector<std::string> argv{program, "--port", std::to_string(port), "--bind", "127.0.0.1", "--dir",
                                      dir_.path(), "--save", "", "--appendonly", "no", "--daemonize", "no"};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        process_ = std::make_unique<ChildProcess>(argv, dir_.file("redis.log"));
        // Sleeps at most 400 times 10 ms, about 4 seconds an attempt besides the time the probes
        // take.
        for (int i = 0; i < 400 && process_->started(); ++i) {
            if (answersPing(port, extraArgs)) {
                port_ = port;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (port_ < 0) {
            // The log is appended to across attempts, so this text also holds the output of
            // earlier ones. It stays set when a later attempt succeeds, so ready() is what tells
            // success.
            problem_ = "redis-server did not start: " + process_->output();
            // Dropping the process ends and reaps it before the next attempt starts another in the
            // same folder.
            process_.reset();
        }
    }
}

ScoresService::ScoresService(const std::string& program, const std::vector<std::string>& args,
                             const std::string& outputFile) {
    std::vector<std::string> argv{program, "serve", "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), args.begin(), args.end());
    process_ = std::make_unique<ChildProcess>(argv, outputFile);
    constexpr std::string_view kListening = "listening on 127.0.0.1:";
    for (int i = 0; i < 1000 && process_->started(); ++i) {
        std::string out = process_->output();
        auto at = out.find(kListening);
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            port_ = std::atoi(out.c_str() + at + kListening.size());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string recordText(long long claimed, unsigned long long frames, const std::string& dt,
                       const std::string& extraHeader) {
    std::string r = "# pocket-ronin record 1\n# version 0.9.0\n# data 3fa9c2\n# seed 42\n# dt ";
    r += dt;
    r += "\n# scene EndlessArena\n# frames ";
    r += std::to_string(frames);
    r += "\n# start coins=0 weapon=katana\n# claimed ";
    r += std::to_string(claimed);
    r += "\n";
    // The input lines follow at once, so extraHeader has to end in a newline or its last line
    // would run into the first key line.
    r += extraHeader;
    r += "10 key down d\n40 key up d\n";
    return r;
}

std::string writeScript(const ScratchDir& dir, const std::string& name, const std::string& body) {
    std::string path = dir.file(name);
    {
        // The inner block closes the stream before the path is handed out: the text is then
        // flushed, and Linux refuses to execute a file that is still open for writing.
        std::ofstream out(path);
        out << "#!/bin/bash\n" << body;
    }
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return path;
}

std::string writeStandInReplay(const ScratchDir& dir) {
    // Plain bash: the replay's environment holds no PATH.
    return writeScript(dir, "stand-in-replay", R"sh(claimed=0 shortfall=0
while IFS= read -r line; do
    case "$line" in
        "# claimed "*) claimed=${line#"# claimed "} ;;
        "# shortfall "*) shortfall=${line#"# shortfall "} ;;
    esac
done < "$2"
echo "level $((claimed - shortfall))"
echo "highscore $claimed"
echo "fingerprint 9f86d081884c7d65"
)sh");
}

std::optional<scores::BoardCodes> codesPrinted(const std::string& output) {
    auto after = [&](std::string_view label) -> std::string {
        auto at = output.find(label);
        if (at == std::string::npos) return {};
        at = output.find_first_not_of(' ', at + label.size());
        // A label with nothing after it stops at the newline and gives an empty string. On a last
        // line without a newline the count is larger than what is left, and substr cuts it at the
        // end of the text.
        return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    };
    scores::BoardCodes codes{after("private code:"), after("public code:")};
    // A label that was not found gave an empty code, so the form checks also turn down output that
    // lacks one of the two lines.
    if (!scores::isPrivateCodeForm(codes.privateCode) || !scores::isPublicCodeForm(codes.publicCode)) return std::nullopt;
    return codes;
}

const char* storeKindName(StoreKind kind) { return kind == StoreKind::Sqlite ? "Sqlite" : "Redis"; }

TestStore::TestStore(StoreKind kind) : kind_(kind) {
    if (kind == StoreKind::Redis) {
        redis_ = std::make_unique<RedisServer>();
        if (!redis_->ready()) {
            // store_ stays null here, so a test must look at skipReason() before it calls store()
            // or newBoard().
            skip_ = redis_->problem();
            return;
        }
    }
    store_ = reopen();
}

std::unique_ptr<scores::ScoreStore> TestStore::reopen() {
    // Each call gives a separate store object on the same server or file. The caller owns it and
    // should drop it before this TestStore, which takes the server and the folder with it.
    if (kind_ == StoreKind::Redis) return std::make_unique<scores::RedisStore>("127.0.0.1", redis_->port(), 8);
    return std::make_unique<scores::SqliteStore>(dir_.file("scores.db"));
}

scores::BoardCodes TestStore::newBoard() {
    scores::BoardCodes codes = scores::newBoardCodes();
    store_->createBoard(codes);
    return codes;
}

}  // namespace scores_testing
