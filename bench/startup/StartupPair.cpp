// Times the game's start-up against the bare program beside it: each is started --runs
// times (21 by default), in turn, so that a busy machine slows all alike; a run lasts
// from the start of the process to its exit after its first frame. The bare program comes
// twice: linked with the SDL libraries only, and also with the other libraries the game
// links (Box2D, SQLite, libcurl) without calling them, which shows what loading those
// costs by itself. Prints each one's median wall and CPU time and the game's ratios.
//
//   pocket-startup-pair [--runs N] [--window]
//
// Headless by default, as the game's own checks run; --window opens a window and the sound
// device in all of them (SDL's dummy drivers do when there is no display).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Timing {
    double wallMs = -1;  // negative: the run failed
    double cpuMs = 0;    // user and system time of the process
};

Timing timedRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    Timing t;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return t;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return t;
    t.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& v) { return static_cast<double>(v.tv_sec) * 1e3 + static_cast<double>(v.tv_usec) / 1e3; };
    t.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 21;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else {
            std::fprintf(stderr, "usage: pocket-startup-pair [--runs N] [--window]\n");
            return 2;
        }
    }
    if (runs < 1) runs = 1;
    // Without a display both use SDL's dummy drivers; the sound driver too, so a machine
    // without a sound card still opens "the device".
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);

    // One data folder for every run of the game: a returning player's start, the profile
    // made by the first (untimed) run.
    char folder[] = "/tmp/pocket-startup-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("pocket-startup-pair: mkdtemp");
        return 1;
    }
    std::vector<std::string> game = {POCKET_GAME_PROGRAM, "--frames", "1", "--data-dir", folder};
    std::vector<std::string> bare = {POCKET_BARE_PROGRAM};
    std::vector<std::string> linked = {POCKET_BARE_LINKED_PROGRAM};
    if (window) {
        bare.push_back("--window");
        linked.push_back("--window");
    } else {
        game.push_back("--headless");
    }
    struct Program {
        const char* label;
        std::vector<std::string> args;
        std::vector<double> wall, cpu;
    };
    std::vector<Program> programs = {{"bare SDL program", bare, {}, {}},
                                     {"bare, the game's libraries linked", linked, {}, {}},
                                     {"pocket-ronin", game, {}, {}}};

    int code = 0;
    // The first runs are not counted: the game makes its profile, the files come into the cache.
    for (auto& p : programs) {
        if (timedRun(p.args).wallMs < 0) {
            std::fprintf(stderr, "pocket-startup-pair: %s failed to run\n", p.args[0].c_str());
            code = 1;
        }
    }
    for (int i = 0; i < runs && code == 0; ++i) {
        for (auto& p : programs) {
            Timing t = timedRun(p.args);
            if (t.wallMs < 0) {
                std::fprintf(stderr, "pocket-startup-pair: run %d of %s failed\n", i + 1, p.args[0].c_str());
                code = 1;
            }
            p.wall.push_back(t.wallMs);
            p.cpu.push_back(t.cpuMs);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (code != 0) return code;

    std::printf("%s start-up to the first frame and out, median of %d runs:\n", window ? "window" : "headless", runs);
    std::printf("  %-36s %9s %9s\n", "", "wall ms", "cpu ms");
    for (auto& p : programs) std::printf("  %-36s %9.1f %9.1f\n", p.label, median(p.wall), median(p.cpu));
    double g = median(programs[2].wall), b = median(programs[0].wall), l = median(programs[1].wall);
    double gc = median(programs[2].cpu), bc = median(programs[0].cpu), lc = median(programs[1].cpu);
    std::printf("  %-36s %9.2f %9.2f\n", "ratio to the bare program", g / b, gc / bc);
    std::printf("  %-36s %9.2f %9.2f\n", "ratio to the bare program, linked", g / l, gc / lc);
    return 0;
}
