/*
 * Fills the leaderboard's rows from replies that HighScores fetches. start() writes the loading
 * text and launches RefreshHighscores(), which keeps asking for downloads; each reply that parses
 * comes back through SetScoresToMenu(). Cells may be unset, so each is checked before use.
 */
#include "leaderboard/DisplayHighscores.h"

#include "leaderboard/HighScores.h"

namespace leaderboard {

namespace {
std::string rowNumber(std::size_t i, const char* after) {
    std::string s = std::to_string(i + 1);
    s += after;
    return s;
}
}  // namespace

void DisplayHighscores::describe(host::Fields<DisplayHighscores>& f) {
    f.field("rNames", &DisplayHighscores::rNames);
    f.field("rScores", &DisplayHighscores::rScores);
    f.field("rMarks", &DisplayHighscores::rMarks);
    f.routine("RefreshHighscores", &DisplayHighscores::RefreshHighscores);
}

void DisplayHighscores::start() {
    for (std::size_t i = 0; i < rNames.size(); ++i)
        if (host::Text* t = rNames[i].get()) t->setText(rowNumber(i, ". Loading..."));
    myScores.reset(getComponent<HighScores>());
    startRoutine("RefreshHighscores");
}

void DisplayHighscores::SetScoresToMenu(const std::vector<PlayerScore>& highscoreList) {
    // The size test comes first, so a row past the end of the reply hides its seal without reading
    // beyond the list.
    for (std::size_t i = 0; i < rMarks.size(); ++i)
        if (host::Object* mark = rMarks[i].get()) mark->setActive(i < highscoreList.size() && highscoreList[i].verified);
    for (std::size_t i = 0; i < rNames.size(); ++i) {
        host::Text* name = rNames[i].get();
        // A row past the end of the reply keeps this number. Where there is an entry, the user
        // name replaces it at the end of the loop body.
        if (name) name->setText(rowNumber(i, ". "));
        if (i >= highscoreList.size()) continue;
        // A table with fewer score cells than name cells shows the names it can.
        if (i < rScores.size())
            if (host::Text* score = rScores[i].get()) score->setText(std::to_string(highscoreList[i].score));
        if (name) name->setText(highscoreList[i].username);
    }
}

host::Routine DisplayHighscores::RefreshHighscores() {
    for (;;) {
        if (HighScores* hs = myScores.get()) hs->DownloadScores();
        co_await host::WaitSeconds{kRefreshSeconds};
    }
}

}  // namespace leaderboard
