/*
 * Checks the #include lines of a list of source files against rules read from text. parseRules
 * turns the text into a Rules value, and checkIncludes applies it in two parts: first the host
 * modules as a graph, for cycles and for base and top modules, then each file by itself. A host
 * module is the folder directly below src/host/, and file paths and include targets are both
 * reduced to that name so they can be compared. Problems come back as finished messages, and no
 * file is opened here.
 */
#include "IncludeRules.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace checks {

namespace {

// The slash at the end belongs to it: hostModuleOfFile cuts the path at 9, which is the length of
// this text.
constexpr const char* kHost = "src/host/";

bool glob(const std::string& pattern, const std::string& text) {
    return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// "src/host/draw/Draw.cpp" -> "draw"; "" for files outside the host.
std::string hostModuleOfFile(const std::string& path) {
    if (!startsWith(path, kHost)) return {};
    // A file lying directly in src/host/ has no further slash and so belongs to no module.
    std::size_t slash = path.find('/', std::string(kHost).size());
    return slash == std::string::npos ? std::string{} : path.substr(9, slash - 9);
}

// "host/draw/detail/Painter.h" -> "draw"; "" when it is not a host header.
std::string hostModuleOfInclude(const std::string& target) {
    if (!startsWith(target, "host/")) return {};
    std::size_t slash = target.find('/', 5);
    return slash == std::string::npos ? std::string{} : target.substr(5, slash - 5);
}

// Only targets under host/ count, so a detail/ folder of some other library is not meant.
bool isDetailInclude(const std::string& target) {
    return !hostModuleOfInclude(target).empty() && target.find("/detail/") != std::string::npos;
}

bool isPublicHostHeader(const std::string& path) {
    return startsWith(path, kHost) && path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0 &&
           path.find("/detail/") == std::string::npos && !hostModuleOfFile(path).empty();
}

// Library patterns are tried only on includes in angle brackets; a quoted header of the same name
// is not a library here.
bool isLibrary(const Rules& rules, const Include& inc) {
    if (!inc.angled) return false;
    return std::any_of(rules.libraries.begin(), rules.libraries.end(),
                       [&](const std::string& g) { return glob(g, inc.target); });
}

bool allowed(const Rules& rules, const std::string& path, const Include& inc) {
    // A module's own tests may look inside it.
    std::string module = hostModuleOfInclude(inc.target);
    // A quoted "host/draw/detail/Painter.h" is fine from tests/host/draw/ and needs no allow line.
    // From tests/host/ of another module it does.
    if (!module.empty() && !inc.angled && startsWith(path, "tests/host/" + module + "/")) return true;
    return std::any_of(rules.allowances.begin(), rules.allowances.end(), [&](const Rules::Allowance& a) {
        return glob(a.path, path) && glob(a.include, inc.target);
    });
}

std::string where(const SourceFile& f, const Include& inc) {
    return f.path + ":" + std::to_string(inc.line) + ": #include " + (inc.angled ? "<" : "\"") + inc.target +
           (inc.angled ? ">" : "\"");
}

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The first word of `code` that starts with one of the prefixes, and where it is. A
// prefix ending in a lower-case letter or digit ("b2", "sqlite3") must not run on into a
// longer lower-case word ("b2x" is somebody's variable, "b2Body" is Box2D's).
std::string findLibraryName(const std::string& code, const std::vector<std::string>& prefixes, std::size_t& at) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Words are matched from their first character only, so with the prefix "b2" the name
        // "myb2Body" is passed over.
        if (i > 0 && identifierChar(code[i - 1])) continue;
        for (const auto& p : prefixes) {
            if (p.empty() || code.compare(i, p.size(), p) != 0) continue;
            std::size_t end = i + p.size();
            char last = p.back();
            bool lowerEnd = std::islower(static_cast<unsigned char>(last)) || std::isdigit(static_cast<unsigned char>(last));
            // Only this prefix is given up; a later one may still match at the same place. A
            // prefix such as "SDL_" ends in neither a letter nor a digit and skips this test.
            if (lowerEnd && end < code.size() &&
                (std::islower(static_cast<unsigned char>(code[end])) || std::isdigit(static_cast<unsigned char>(code[end]))))
                continue;
            while (end < code.size() && identifierChar(code[end])) ++end;
            // Set only on a match; otherwise the caller's value stays, so the returned name has to
            // be checked first.
            at = i;
            return code.substr(i, end - i);
        }
    }
    return {};
}

// Module graph: for each edge the first include that makes it.
using Graph = std::map<std::string, std::map<std::string, std::string>>;

Graph moduleGraph(const std::vector<SourceFile>& files) {
    Graph g;
    for (const auto& f : files) {
        std::string from = hostModuleOfFile(f.path);
        if (from.empty()) continue;
        // Enters the module even when it includes no other, so it is a node of the graph.
        g[from];
        for (const auto& inc : f.includes) {
            std::string to = hostModuleOfInclude(inc.target);
            if (inc.angled || to.empty() || to == from) continue;
            // emplace keeps what is already there, so the edge names the first include in the
            // order of the files.
            g[from].emplace(to, where(f, inc));
        }
    }
    return g;
}

// Each cycle once, as the modules in order (found from the smallest module name of it).
std::vector<std::vector<std::string>> cycles(const Graph& g) {
    std::vector<std::vector<std::string>> out;
    std::set<std::set<std::string>> seen;
    for (const auto& [start, edges] : g) {
        // Shortest way back to `start`, breadth first, over modules not below it in name
        // order (so each cycle is reported from its smallest member).
        std::map<std::string, std::string> parent;
        std::vector<std::string> frontier{start};
        bool found = false;
        std::string last;
        while (!frontier.empty() && !found) {
            std::vector<std::string> next;
            for (const auto& m : frontier) {
                auto it = g.find(m);
                // A module can be the target of an include without having a file in the list, and
                // then it has no entry of its own.
                if (it == g.end()) continue;
                for (const auto& [to, why] : it->second) {
                    if (to < start) continue;
                    if (to == start) {
                        found = true;
                        last = m;
                        break;
                    }
                    // Already reached by a path at least as short, so its parent must stay; this
                    // also ends the search on loops that do not pass through `start`.
                    if (parent.count(to)) continue;
                    parent[to] = m;
                    next.push_back(to);
                }
                if (found) break;
            }
            frontier = std::move(next);
        }
        if (!found) continue;
        std::vector<std::string> cycle{start};
        // Walks back from the last module and inserts each one right after `start`, which restores
        // the forward order. For a -> b -> c -> a, `last` is c: {a} becomes {a, c} and then {a, b,
        // c}.
        for (std::string m = last; m != start; m = parent[m]) cycle.insert(cycle.begin() + 1, m);
        std::set<std::string> members(cycle.begin(), cycle.end());
        if (seen.insert(members).second) out.push_back(cycle);
    }
    return out;
}

}  // namespace

// Reads one rule per line. A line that is wrong is reported and left out, and the rest still
// count, so the result is usable even when there are errors.
Rules parseRules(const std::string& text, std::vector<std::string>& errors) {
    Rules r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string why;
        if (auto hash = line.find('#'); hash != std::string::npos) {
            why = line.substr(hash + 1);
            // A reason made only of spaces is erased completely, since the search then returns
            // npos, and the allow line is refused as having none.
            why.erase(0, why.find_first_not_of(' '));
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string kind, a, b, extra;
        if (!(words >> kind)) continue;
        // Words that are missing leave their strings empty, so the tests below can tell from a, b
        // and extra how many were given.
        words >> a >> b >> extra;
        auto bad = [&](const std::string& what) {
            errors.push_back("include-rules.txt:" + std::to_string(number) + ": " + what);
        };
        if (!extra.empty()) {
            bad("too many words");
        } else if (kind == "library" && !a.empty() && b.empty()) {
            r.libraries.push_back(a);
        } else if (kind == "library-name" && !a.empty() && b.empty()) {
            r.libraryNames.push_back(a);
        } else if (kind == "base" && !a.empty() && b.empty()) {
            r.baseModules.push_back(a);
        } else if (kind == "top" && !a.empty() && b.empty()) {
            r.topModules.push_back(a);
        } else if (kind == "allow" && !b.empty()) {
            if (startsWith(a, "src/")) {
                bad("game and host code get no exceptions (" + a + ")");
            } else if (why.empty()) {
                bad("an allow line says why, after a #");
            } else {
                r.allowances.push_back({a, b, why});
            }
        } else {
            bad("not a rule: '" + kind + "' (library, library-name, base, top or allow)");
        }
    }
    return r;
}

// Returns the messages in a fixed order: cycles, base modules, top modules, then the files as
// given. An empty result means that no rule was broken.
std::vector<std::string> checkIncludes(const std::vector<SourceFile>& files, const Rules& rules) {
    std::vector<std::string> problems;

    Graph g = moduleGraph(files);
    for (const auto& cycle : cycles(g)) {
        std::string text = "host modules include each other:";
        for (std::size_t i = 0; i < cycle.size(); ++i) text += " " + cycle[i] + " ->";
        text += " " + cycle.front();
        // Lists the include behind each step. The remainder leads from the last module back to the
        // first, so {a, b} shows a -> b and b -> a.
        for (std::size_t i = 0; i < cycle.size(); ++i)
            text += "\n    " + g[cycle[i]][cycle[(i + 1) % cycle.size()]];
        problems.push_back(text);
    }
    // A base module without an entry gets an empty one here, and the inner loop then does nothing.
    for (const auto& base : rules.baseModules)
        for (const auto& [to, why] : g[base]) problems.push_back(why + ": " + base + " includes no other host module");
    for (const auto& [from, edges] : g)
        for (const auto& top : rules.topModules)
            if (auto it = edges.find(top); it != edges.end())
                problems.push_back(it->second + ": no host module includes " + top + ", it wires them together");

    for (const auto& f : files) {
        bool inHost = startsWith(f.path, kHost);
        bool publicHeader = isPublicHostHeader(f.path);
        // The tests form one chain, so an include gives at most one message. Host sources and
        // detail/ headers pass through it unreported, since the first two tests need a public
        // header and the last two a file outside the host.
        for (const auto& inc : f.includes) {
            bool library = isLibrary(rules, inc);
            bool detail = !inc.angled && isDetailInclude(inc.target);
            if (publicHeader && library)
                problems.push_back(where(f, inc) + ": a public host header carries no library; move it to detail/");
            else if (publicHeader && detail)
                problems.push_back(where(f, inc) + ": a public host header includes no detail/ header");
            else if (!inHost && library && !allowed(rules, f.path, inc))
                problems.push_back(where(f, inc) + ": only the host includes the libraries");
            else if (!inHost && detail && !allowed(rules, f.path, inc))
                problems.push_back(where(f, inc) + ": detail/ headers are the host's own");
        }
        // Looks at the code as well as the includes, because a library type can also be named
        // through a forward declaration. Only the first such name in a header is reported.
        if (publicHeader) {
            std::size_t at = 0;
            std::string name = findLibraryName(f.code, rules.libraryNames, at);
            if (!name.empty()) {
                int line = 1 + static_cast<int>(std::count(f.code.begin(), f.code.begin() + static_cast<long>(at), '\n'));
                problems.push_back(f.path + ":" + std::to_string(line) + ": names the library type '" + name +
                                   "'; a public host header carries no library, move it to detail/");
            }
        }
    }
    return problems;
}

}  // namespace checks
