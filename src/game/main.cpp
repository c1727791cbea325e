/*
 * Turns the command line into a run configuration, gives the host the game's class registration
 * and recorded-run hooks, and passes the host's result on as the exit code.
 */
#include <cstdio>

#include "game/GameClasses.h"
#include "game/Options.h"
#include "game/RecordedRuns.h"
#include "host/platform/Program.h"

int main(int argc, char** argv) {
    host::RunConfig config;
    std::string message;
    // Help ends with code 0, a bad option with 2.
    switch (game::parseOptions(argc, argv, config, message)) {
    case game::ParseResult::Help: std::printf("%s", message.c_str()); return 0;
    case game::ParseResult::Error: std::fprintf(stderr, "pocket-ronin: %s\n", message.c_str()); return 2;
    case game::ParseResult::Run: break;
    }
    host::GameSetup setup;
    setup.registerClasses = game::registerGameClasses;
    setup.run = game::recordedRunHooks();
    return host::runProgram(config, setup);
}
