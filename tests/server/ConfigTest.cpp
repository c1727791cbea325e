/*
 * Feeds argument lists and a made-up environment to parseConfig and inspects the ParsedConfig that
 * comes back. An empty error means the input was accepted, so tests of good input check it before
 * they read the config. Together the cases fix the order of precedence: a flag beats its
 * environment variable, which beats the default.
 */
#include "server/Config.h"

#include <gtest/gtest.h>

#include <map>

using namespace scores;

namespace {

// The lookup reads only the given map, so variables set on the machine running the tests cannot
// leak in through it. A missing name gives nullopt, which stays distinct from a variable set to an
// empty text. The arguments start after the program's name.
ParsedConfig parse(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    return parseConfig(args, [&](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

}  // namespace

TEST(Config, DefaultsServeTheFileOnLoopback) {
    auto p = parse({});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.config.command, Command::Serve);
    EXPECT_EQ(p.config.listen.host, "127.0.0.1");
    EXPECT_EQ(p.config.listen.port, 8631);
    EXPECT_EQ(p.config.db, "scores.db");
    EXPECT_FALSE(p.config.redis);
    EXPECT_EQ(p.config.scoreRange.min, -1000000);
    EXPECT_EQ(p.config.scoreRange.max, 1000000);
    EXPECT_FALSE(p.config.forwardedFor);
    EXPECT_EQ(p.config.verifyWith, "") << "replays are the operator's choice";
    EXPECT_EQ(p.config.verifyWorkers, 2);
    EXPECT_EQ(p.config.verifyQueue, 64);
}

TEST(Config, ReplayFlags) {
    // The queue and the seconds are given twice with different values, so 10 and 90 can only have
    // come from the flags. A memory of 0 is a legal setting, although -1 is refused.
    auto p = parse({"--verify-with", "/opt/pocket/pocket-ronin", "--verify-assets=/opt/pocket/assets", "--verify-workers",
                    "3", "--verify-queue", "10", "--verify-seconds", "90", "--verify-memory", "0"},
                   {{"POCKET_SCORES_VERIFY_QUEUE", "500"}, {"POCKET_SCORES_VERIFY_SECONDS", "30"}});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.config.verifyWith, "/opt/pocket/pocket-ronin");
    EXPECT_EQ(p.config.verifyAssets, "/opt/pocket/assets");
    EXPECT_EQ(p.config.verifyWorkers, 3);
    EXPECT_EQ(p.config.verifyQueue, 10);
    EXPECT_EQ(p.config.verifySeconds, 90);
    EXPECT_EQ(p.config.verifyMemoryMiB, 0);
    EXPECT_EQ(parse({}, {{"POCKET_SCORES_VERIFY_WITH", "/g"}}).config.verifyWith, "/g");
}

TEST(Config, FlagsInBothSpellings) {
    // Mixes "--flag value" with "--flag=value" on one line. The value -10..99 starts with a dash
    // yet must not be taken for another flag, and --forwarded-for stands alone without a value.
    auto p = parse({"new-board", "--db", "/srv/b.db", "--redis=10.0.0.5:6380", "--listen", "[::1]:9000", "--rate",
                    "0.5/s", "--burst=2", "--score-range", "-10..99", "--log", "/var/log/s.log", "--threads", "4",
                    "--queue", "16", "--forwarded-for"});
    ASSERT_EQ(p.error, "");
    const Config& c = p.config;
    EXPECT_EQ(c.command, Command::NewBoard);
    EXPECT_EQ(c.db, "/srv/b.db");
    ASSERT_TRUE(c.redis);
    EXPECT_EQ(c.redis->host, "10.0.0.5");
    EXPECT_EQ(c.redis->port, 6380);
    // The brackets keep the address's own colons apart from the one before the port, and are
    // dropped from the stored host.
    EXPECT_EQ(c.listen.host, "::1");
    EXPECT_EQ(c.listen.port, 9000);
    EXPECT_DOUBLE_EQ(c.ratePerSecond, 0.5);
    EXPECT_DOUBLE_EQ(c.burst, 2);
    EXPECT_EQ(c.scoreRange.min, -10);
    EXPECT_EQ(c.scoreRange.max, 99);
    EXPECT_EQ(c.log, "/var/log/s.log");
    EXPECT_EQ(c.threads, 4);
    EXPECT_EQ(c.queue, 16);
    EXPECT_TRUE(c.forwardedFor);
}

TEST(Config, TheEnvironmentGivesWhatFlagsDoNot) {
    auto p = parse({"--db", "flag.db"}, {{"POCKET_SCORES_DB", "env.db"},
                                         {"POCKET_SCORES_REDIS", "redis:6379"},
                                         {"POCKET_SCORES_SCORE_RANGE", "0..5"},
                                         {"POCKET_SCORES_FORWARDED_FOR", "1"},
                                         {"POCKET_SCORES_REDIS_PASSWORD", "kumo no ue"}});
    ASSERT_EQ(p.error, "");
    // Set in both places, and the flag wins.
    EXPECT_EQ(p.config.db, "flag.db");
    ASSERT_TRUE(p.config.redis);
    EXPECT_EQ(p.config.redis->host, "redis");
    EXPECT_EQ(p.config.scoreRange.max, 5);
    EXPECT_TRUE(p.config.forwardedFor);
    EXPECT_EQ(p.config.redisPassword, "kumo no ue");
    // The message has to name the variable, since a bad value there appears nowhere on the command
    // line.
    EXPECT_NE(parse({}, {{"POCKET_SCORES_RATE", "fast"}}).error.find("POCKET_SCORES_RATE"), std::string::npos);
}

TEST(Config, BadArgumentsAreRefused) {
    // Each list holds a single fault, so no other mistake can hide a check that fails to fire.
    // Several sit just past a limit: 2147483648 is one more than a signed 32-bit number holds, and
    // 65 workers or 3601 seconds are refused as well.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--listen", "8080"},
             {"--listen", "host:99999"},
             {"--redis", "host:0"},
             {"--rate", "5"},
             {"--rate", "-1/s"},
             {"--rate", "5/min"},
             {"--burst", "0"},
             {"--score-range", "5..1"},
             {"--score-range", "-3000000000..0"},
             {"--score-range", "0..2147483648"},
             {"--score-range", "1-2"},
             {"--threads", "0"},
             {"--queue", "x"},
             {"--verify-with", ""},
             {"--verify-workers", "0"},
             {"--verify-workers", "65"},
             {"--verify-queue", "0"},
             {"--verify-seconds", "0"},
             {"--verify-seconds", "3601"},
             {"--verify-memory", "-1"},
             {"--db"},
             {"--colour", "red"},
             {"launch"},
             {"serve", "new-board"},
         }) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_NE(parse(args).error, "") << joined;
    }
    // The full signed 32-bit range is accepted, both ends included; one more at the top is refused
    // above.
    EXPECT_EQ(parse({"--score-range", "-2147483648..2147483647"}).error, "");
    // Zero is a valid rate, while a negative one is not.
    EXPECT_EQ(parse({"--rate", "0/s"}).error, "");
    // Help takes the place of the default Serve even when other flags come first.
    EXPECT_EQ(parse({"--db", "x.db", "--help"}).config.command, Command::Help);
}
