#pragma once
#include <string>

#include "host/platform/RunConfig.h"

namespace game {

enum class ParseResult { Run, Help, Error };

// Reads the command line. On Error, `message` says what is wrong; on Help it holds the
// text of --help.
ParseResult parseOptions(int argc, char** argv, host::RunConfig& config, std::string& message);
std::string optionsHelp();

}  // namespace game
