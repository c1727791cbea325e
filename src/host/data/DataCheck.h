#pragma once
#include <string>
#include <vector>

namespace host {

class App;

// Builds every scene (those in the build order and any other scene file) and every
// template once, without running them, and returns every problem found: unknown classes,
// fields and layers, wrong value types, dangling references, missing files.
std::vector<std::string> checkAllData(App& app);

}  // namespace host
