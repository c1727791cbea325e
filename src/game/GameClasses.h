#pragma once

namespace host {
class ClassRegistry;
}

namespace game {

// Every behaviour class the scenes may name, listed once. (Not self-registration: the
// linker would drop unreferenced registrations from a static library.)
void registerGameClasses(host::ClassRegistry& registry);

}  // namespace game
