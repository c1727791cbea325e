#pragma once
#include <string>

namespace testing_support {

struct ProgramResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the game program with `args` (a shell-quoted string) and collects what it prints.
ProgramResult runProgram(const std::string& args);

// A fresh temporary folder, removed by the caller with removeFolder.
std::string makeTempFolder();
void removeFolder(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

}  // namespace testing_support
