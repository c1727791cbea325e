#pragma once
#include <string>

namespace testing_support {

struct ProgramResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the game program with `args` (a shell-quoted string) and collects what it prints.
// `shellFirst` runs before it in the same shell, for limits the program inherits
// ("ulimit -f 0; "). A program killed by a signal has exit code -1.
ProgramResult runProgram(const std::string& args, const std::string& shellFirst = {});

// A fresh temporary folder, removed by the caller with removeFolder.
std::string makeTempFolder();
void removeFolder(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

}  // namespace testing_support
