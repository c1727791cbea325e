#pragma once
#include <string>
#include <vector>

#include "IncludeScan.h"

namespace checks {

// What the include check enforces, read from tools/checks/include-rules.txt:
//   library <glob>         an #include <...> of a library only the host may use
//   library-name <prefix>  a name that marks a library's type ("SDL_", "b2")
//   base <module>          a host module that includes no other host module
//   top <module>           a host module that no other host module includes
//   allow <path> <include> # why   a file outside src/host that may include it
struct Rules {
    struct Allowance {
        std::string path;     // glob over paths from the tree's root
        std::string include;  // glob over the include's target
        std::string why;
    };
    std::vector<std::string> libraries;
    std::vector<std::string> libraryNames;
    std::vector<std::string> baseModules;
    std::vector<std::string> topModules;
    std::vector<Allowance> allowances;
};

// Reads the rules; problems with the file itself are appended to `errors`.
Rules parseRules(const std::string& text, std::vector<std::string>& errors);

// Every broken rule, one line each with the file and line that breaks it:
// - a cycle between host modules (src/host/<module>/), drawn from their #include lines;
// - a base module including another module, or a module including a top module;
// - a file outside src/host including a library header or a host detail/ header (tests
//   of a module may include its own detail/ headers; `allow` lines name the rest);
// - a public host header (not in detail/) including either, or naming a library type.
std::vector<std::string> checkIncludes(const std::vector<SourceFile>& files, const Rules& rules);

}  // namespace checks
