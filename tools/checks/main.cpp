// pocket-include-check ROOT [RULES]: checks the #include lines of the tree at ROOT (no
// cycles between host modules; only the host includes the libraries and its detail/
// headers). Lists every problem and exits with 1 if there is any.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "IncludeRules.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pocket-include-check ROOT [RULES]\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    std::filesystem::path rulesFile = argc == 3 ? argv[2] : root / "tools/checks/include-rules.txt";
    std::ifstream in(rulesFile);
    if (!in) {
        std::fprintf(stderr, "pocket-include-check: cannot read %s\n", rulesFile.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    checks::Rules rules = checks::parseRules(text.str(), problems);
    auto files = checks::scanTree(root, {"src", "tests", "bench", "tools"});
    if (files.empty()) problems.push_back("no source files under " + root.string());
    auto found = checks::checkIncludes(files, rules);
    problems.insert(problems.end(), found.begin(), found.end());
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%zu include problem%s in %zu files\n", problems.size(), problems.size() == 1 ? "" : "s", files.size());
    return problems.empty() ? 0 : 1;
}
