// pocket-ronin-scores: the leaderboard service the game's client adds scores to and reads
// its boards from. See server/README.md for running it for real players.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "server/AccessLog.h"
#include "server/Config.h"
#include "server/RateLimiter.h"
#include "server/RedisStore.h"
#include "server/ReplayRunner.h"
#include "server/Routes.h"
#include "server/ScoreServer.h"
#include "server/SqliteStore.h"
#include "server/Verifier.h"

namespace {

// A configured Redis wins over the SQLite file. The caller owns the store, and an exception from
// opening it passes through to main.
std::unique_ptr<scores::ScoreStore> openStore(const scores::Config& c) {
    if (c.redis)
        return std::make_unique<scores::RedisStore>(c.redis->host, c.redis->port, c.threads, c.redisPassword);
    return std::make_unique<scores::SqliteStore>(c.db);
}

// Tries up to three fresh code pairs, taking a false from createBoard as a reason to draw again.
// Returns 0 once the codes are printed and 1 when all three attempts were refused.
int newBoard(const scores::Config& c) {
    auto store = openStore(c);
    // Two boards with one code are as likely as guessing one; asking again costs nothing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        scores::BoardCodes codes = scores::newBoardCodes();
        if (!store->createBoard(codes)) continue;
        // Closed before the codes are printed, so if closing throws, no codes are shown and main
        // reports the error.
        store->close();
        std::cout << "private code: " << codes.privateCode << "\n"
                  << "public code:  " << codes.publicCode << "\n";
        return 0;
    }
    std::cerr << "pocket-ronin-scores: could not record a new board\n";
    return 1;
}

// Runs the service until a signal or the server's own end. Local objects are destroyed in reverse
// order, so those that borrow others must be declared after them: the verifier after the store and
// runner, the routes after the store and limiter. Returns 2 when the replay program can't be run,
// 1 when the address can't be bound and 0 after a normal stop.
int serve(const scores::Config& c) {
    // Found out now rather than as every replay failing.
    if (!c.verifyWith.empty() && access(c.verifyWith.c_str(), X_OK) != 0) {
        std::cerr << "pocket-ronin-scores: --verify-with " << c.verifyWith << " is no program that can be run\n";
        return 2;
    }
    // Blocked here, before any thread starts, so that only the waiting thread below hears
    // them; a client going away mid-reply must not end the service.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    scores::AccessLog log(c.log);
    auto store = openStore(c);
    scores::RateLimiter limiter(c.ratePerSecond, c.burst);

    // Declared before the verifier so that it is destroyed after it: the workers call the runner
    // through a raw pointer.
    std::unique_ptr<scores::ReplayRunner> runner;
    std::unique_ptr<scores::Verifier> verifier;
    if (!c.verifyWith.empty()) {
        scores::ReplayLimits limits;
        limits.wallSeconds = c.verifySeconds;
        limits.cpuSeconds = c.verifySeconds;
        // Widened before multiplying, because a plain int would overflow from 2048 MiB on
        // (2147483648 bytes).
        limits.memoryBytes = static_cast<std::uint64_t>(c.verifyMemoryMiB) * 1024 * 1024;
        runner = std::make_unique<scores::ReplayRunner>(c.verifyWith, c.verifyAssets, limits);
        std::string replays = "replaying records with ";
        replays += c.verifyWith;
        replays += " (";
        replays += std::to_string(c.verifyWorkers);
        replays += " at once, ";
        replays += std::to_string(c.verifySeconds);
        replays += " s each)";
        log.note(replays);
        const std::string& network = scores::ReplayRunner::networkProblem();
        if (!network.empty()) {
            std::string warning = "replays keep the network: ";
            warning += network;
            log.note(warning);
            std::cerr << "pocket-ronin-scores: " << warning << std::endl;
        }
        scores::VerifierOptions options;
        options.workers = c.verifyWorkers;
        // The lease outlasts the replay's own time limit by 30 seconds, so a limit of 300 gives
        // 330 and a record isn't claimed again while its replay may still be running.
        options.leaseSeconds = c.verifySeconds + 30;
        auto* r = runner.get();
        verifier = std::make_unique<scores::Verifier>(
            *store, [r](std::string_view record, const std::atomic<bool>& cancel) { return r->run(record, cancel); },
            options, [&log](const std::string& line) { log.note(line); });
    }
    scores::RecordPolicy records;
    records.replay = verifier != nullptr;
    records.maxQueued = static_cast<std::size_t>(c.verifyQueue);
    // Set only when there are workers to wake. The raw pointer holds because the verifier outlives
    // the routes on every way out of this function.
    if (verifier) records.queued = [v = verifier.get()] { v->wake(); };
    scores::Routes routes(*store, limiter, c.scoreRange, records);
    scores::ScoreServer server(routes, log, {c.threads, c.queue, c.forwardedFor});
    int port = server.bind(c.listen.host, c.listen.port);
    // Returning here needs no waiter to be ended, as it isn't started yet; the verifier's
    // destructor stops and joins any workers.
    if (port < 0) {
        std::cerr << "pocket-ronin-scores: cannot listen on " << c.listen.host << ":" << c.listen.port << "\n";
        return 1;
    }
    std::string where = c.listen.host;
    where += ":";
    where += std::to_string(port);
    std::string note = "listening on ";
    note += where;
    note += c.redis ? " (Redis)" : " (SQLite)";
    log.note(note);
    std::cerr << "listening on " << where << std::endl;

    std::atomic<bool> finished{false};
    std::thread waiter([&] {
        int which = 0;
        // Takes a stop signal that is blocked in every thread, so the code after it runs as
        // ordinary thread code and may lock, log and stop the server, which a signal handler could
        // not do safely.
        sigwait(&stopSignals, &which);
        if (finished) return;
        log.note(which == SIGINT ? "stopping (SIGINT)" : "stopping (SIGTERM)");
        server.stop();
    });
    server.run();
    // Must be set before the signal is sent, or the waiter would take it for a real request, log a
    // stop and call the server again.
    finished = true;
    // Wakes the waiter when the server ended by itself.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // Joined after the signal, since a waiter still in sigwait would otherwise block this for
    // good, and since its handle is no longer valid once joined.
    waiter.join();
    // Replays under way end and their records go back to the queue before the store closes.
    if (verifier) verifier->stop();
    store->close();
    log.note("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = scores::parseConfig(args, [](const std::string& name) -> std::optional<std::string> {
        // An unset variable becomes nullopt, which keeps it distinct from one set to an empty
        // string.
        const char* v = std::getenv(name.c_str());
        return v ? std::optional<std::string>(v) : std::nullopt;
    });
    if (!parsed.error.empty()) {
        std::cerr << "pocket-ronin-scores: " << parsed.error << "\n(--help tells the flags)\n";
        return 2;
    }
    // Exceptions from either command end here as one line on stderr and exit code 1; bad arguments
    // have already returned 2.
    try {
        switch (parsed.config.command) {
            case scores::Command::Help:
                std::cout << scores::usage();
                return 0;
            case scores::Command::NewBoard:
                return newBoard(parsed.config);
            case scores::Command::Serve:
                return serve(parsed.config);
        }
    } catch (const std::exception& e) {
        std::cerr << "pocket-ronin-scores: " << e.what() << "\n";
        return 1;
    }
    // Reached only if the command holds none of the three values above.
    return 1;
}
