/*
 * Runs the game program through a shell, with SDL's dummy drivers so that no screen or sound
 * device is needed, and supplies the temporary folders and whole-file reads and writes used around
 * such a run.
 */
#include "support/RunProgram.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

ProgramResult runProgram(const std::string& args, const std::string& shellFirst) {
    ProgramResult r;
    std::string cmd = shellFirst + "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + std::string(POCKET_PROGRAM) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    // With no pipe the result keeps its defaults: exit code -1 and no output.
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe is read to its end before pclose waits, so a program that prints more than the pipe
    // holds is not left blocked on a write.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string makeTempFolder() {
    char pattern[] = "/tmp/pocket-run-XXXXXX";
    char* d = mkdtemp(pattern);
    return d ? d : "/tmp";
}

void removeFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
