#pragma once
#include <string>

namespace leaderboard {

// One leaderboard entry as the service returned it.
struct PlayerScore {
    std::string username;
    int score = 0;

    PlayerScore() = default;
    PlayerScore(std::string _username, int _score) : username(std::move(_username)), score(_score) {}
    bool operator==(const PlayerScore&) const = default;
};

}  // namespace leaderboard
