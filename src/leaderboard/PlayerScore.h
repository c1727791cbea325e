#pragma once
#include <string>

namespace leaderboard {

// One leaderboard entry as the service returned it.
struct PlayerScore {
    std::string username;
    int score = 0;
    // The service replayed the run behind the score and it came out as claimed.
    bool verified = false;

    PlayerScore() = default;
    PlayerScore(std::string _username, int _score, bool _verified = false)
        : username(std::move(_username)), score(_score), verified(_verified) {}
    bool operator==(const PlayerScore&) const = default;
};

}  // namespace leaderboard
