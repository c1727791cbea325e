#pragma once
#include <string>
#include <vector>

namespace host {

class App;

// Reads assets/config/settings.json, then the profile folder's settings.json over it, and
// assets/config/layers.json, into the app's settings and layers; applies the physics
// settings and the log file's cap. Every problem is logged and appended to `errors`.
void loadInstallationConfig(App& app, std::vector<std::string>& errors);

}  // namespace host
