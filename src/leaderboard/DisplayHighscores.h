#pragma once
#include <vector>

#include "host/core/Behaviour.h"
#include "host/core/Routine.h"
#include "host/ui/Text.h"
#include "leaderboard/PlayerScore.h"

namespace leaderboard {

class HighScores;

// The leaderboard table: "1. Loading..." until the first reply, then one entry a row
// (name and score, and a seal beside a verified one), the row number alone where the
// reply has no entry. It asks for the
// entries at once and every 30 seconds of game time for as long as it lives.
class DisplayHighscores : public host::Behaviour {
public:
    std::vector<host::Ref<host::Text>> rNames;
    std::vector<host::Ref<host::Text>> rScores;
    // Each row's seal, shown while the row holds a verified entry.
    std::vector<host::ObjectRef> rMarks;
    host::Ref<HighScores> myScores;

    static constexpr float kRefreshSeconds = 30;

    static void describe(host::Fields<DisplayHighscores>& f);

    void start() override;
    void SetScoresToMenu(const std::vector<PlayerScore>& highscoreList);
    host::Routine RefreshHighscores();
};

}  // namespace leaderboard
