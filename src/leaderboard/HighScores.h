#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Behaviour.h"
#include "host/core/Routine.h"
#include "leaderboard/PlayerScore.h"

namespace leaderboard {

class DisplayHighscores;

// The leaderboard client: posts a score under a name and fetches the best entries, each a
// plain GET to the service, awaited by a routine so no frame waits. The service's address
// and the board's two codes are installation settings ("leaderboard.webURL",
// "leaderboard.privateCode", "leaderboard.publicCode"); both codes are secret parts of the
// address, so neither reaches a log line or an error text.
class HighScores : public host::Behaviour {
public:
    // The latest parsed reply, in reply order; none before the first.
    std::optional<std::vector<PlayerScore>> scoreList;
    host::Ref<DisplayHighscores> myDisplay;

    static void describe(host::Fields<HighScores>& f);
    static void resetStatics() { instance.reset(); }

    void created() override;

    // Starts an upload on the latest client. Without a live one (the leaderboard scene is
    // not loaded) it does nothing but log.
    static void UploadScore(const std::string& username, int score);
    host::Routine DatabaseUpload(std::string userame, int score);
    // After an add went through: the record of the run that reached the score, for the
    // service to replay and mark the entry verified. Only a failure is logged.
    host::Routine DatabaseUploadRecord(std::string username, int score);
    // Whether the latest reply lists the name at that score, verified.
    bool showsVerified(const std::string& username, int score) const;
    void DownloadScores();
    host::Routine DatabaseDownload();
    // Parses a reply into scoreList; false when a line did not parse (the entries before
    // it are kept, the rest stay blank).
    bool OrganizeInfo(std::string_view rawData);

    static HighScores* current() { return instance.get(); }

    // Game seconds between the reads after a record was taken for a replay.
    static constexpr float kVerifiedPolls[] = {2, 3, 5, 8};

private:
    // The latest client made; reads as none once it is gone.
    static inline host::Ref<HighScores> instance;

    std::string webURL_;
    std::string privateCode_;
    std::string publicCode_;
};

// The decimal whole number of a reply's score field: an optional sign, white space around
// it allowed, within 32 bits.
std::optional<int> parseScoreField(std::string_view field);
// Whether a reply line ("name|score|1") marks its entry verified: a third field of 1. A
// 0, anything else, or no third field (an older service) is not.
bool verifiedField(std::string_view piece, std::size_t firstBar);

}  // namespace leaderboard
