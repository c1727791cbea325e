/*
 * Talks to the score service and turns its replies into the entries the table shows. An upload
 * runs in stages: UploadScore() finds the live client, DatabaseUpload() adds the score, and on
 * success DatabaseUploadRecord() sends the matching run record and polls for the seal. Downloads
 * go from DatabaseDownload() through OrganizeInfo() into scoreList, which both the table and
 * showsVerified() read. created() has to run before any of this, as it sets the shared instance
 * and the address parts.
 */
#include "leaderboard/HighScores.h"

#include <charconv>
#include <limits>

#include "host/core/App.h"
#include "host/http/EscapeForAddress.h"
#include "host/http/Http.h"
#include "leaderboard/DisplayHighscores.h"
#include "leaderboard/RunRecords.h"

namespace leaderboard {

void HighScores::describe(host::Fields<HighScores>& f) {
    f.routine("DatabaseDownload", &HighScores::DatabaseDownload);
    f.handler("DownloadScores", &HighScores::DownloadScores);
}

void HighScores::created() {
    instance.reset(this);
    myDisplay.reset(getComponent<DisplayHighscores>());
    const host::Settings& s = app().settings();
    webURL_ = s.text("leaderboard.webURL");
    privateCode_ = s.text("leaderboard.privateCode");
    publicCode_ = s.text("leaderboard.publicCode");
}

void HighScores::UploadScore(const std::string& username, int score) {
    HighScores* hs = instance.get();
    if (!hs) return;
    hs->startRoutine(hs->DatabaseUpload(username, score), "DatabaseUpload");
}

// The name is taken by value because the routine outlives the call that started it: its frame
// needs its own copy across the co_await.
host::Routine HighScores::DatabaseUpload(std::string userame, int score) {
    host::Http* http = app().service<host::Http>();
    if (!http) co_return;
    host::HttpAddress address(webURL_);
    address.addSecret(privateCode_).add("/add/").add(host::escapeForAddress(userame)).add("/").add(std::to_string(score));
    auto request = co_await http->get(address);
    if (request->error().empty()) {
        log("Upload Successful");
        // Reads the board at once, so the new entry can show before its record has been found and
        // sent.
        DownloadScores();
        startRoutine(DatabaseUploadRecord(userame, score), "DatabaseUploadRecord");
    } else {
        std::string line("Error uploading");
        line += request->error();
        log(line);
    }
}

host::Routine HighScores::DatabaseUploadRecord(std::string username, int score) {
    host::Http* http = app().service<host::Http>();
    if (!http) co_return;
    // The score doubles as the level to look for: a score of 15 needs a kept record that claims
    // level 15.
    std::optional<std::string> record = findRunRecord(app().options().dataDir, score);
    if (!record) {
        log("leaderboard: no run record of level " + std::to_string(score) + " is kept; the score goes unverified");
        co_return;
    }
    host::HttpAddress address(webURL_);
    address.addSecret(privateCode_).add("/record/").add(host::escapeForAddress(username)).add("/").add(std::to_string(score));
    auto request = co_await http->post(address, std::move(*record), "text/plain");
    if (!request->error().empty()) {
        std::string line("Error uploading the run record: ");
        line += request->error();
        log(line);
        co_return;
    }
    // 202: the record waits for its replay, which takes the service a few seconds. The table
    // reads the board again soon after, a few times, so that the entry's seal shows while
    // the player is still looking rather than at the next half-minute refresh.
    if (request->status() != 202) co_return;
    // The waits add up to reads 2, 5, 10 and 18 seconds after the 202. The check comes before each
    // read, so it judges the replies already in, including those of the table's own refresh, and
    // saves a request when the seal is there.
    for (float wait : kVerifiedPolls) {
        co_await host::WaitSeconds{wait};
        if (showsVerified(username, score)) co_return;
        DownloadScores();
    }
}

// The first entry with this exact name decides. If the board lists the name with another score,
// the answer is false even when that entry is verified.
bool HighScores::showsVerified(const std::string& username, int score) const {
    if (!scoreList) return false;
    for (const PlayerScore& entry : *scoreList)
        if (entry.username == username) return entry.score == score && entry.verified;
    return false;
}

void HighScores::DownloadScores() { startRoutine("DatabaseDownload"); }

host::Routine HighScores::DatabaseDownload() {
    host::Http* http = app().service<host::Http>();
    if (!http) co_return;
    host::HttpAddress address(webURL_);
    // The read code is public by name, but it still opens the board to anyone who has it:
    // it is kept out of the logs too.
    address.addSecret(publicCode_).add("/pipe/0/10");
    auto request = co_await http->get(address);
    // A failed request leaves scoreList and the table as they were.
    if (!request->error().empty()) {
        log(request->error());
        co_return;
    }
    // After a reply that does not parse, the table keeps its earlier rows, although scoreList has
    // already been replaced.
    if (!OrganizeInfo(request->body())) co_return;
    if (DisplayHighscores* d = myDisplay.get()) d->SetScoresToMenu(*scoreList);
}

// Trims the field, takes off one sign, then demands that the digits fill the rest: " +12 " gives
// 12, while "12x" and an empty field give none.
std::optional<int> parseScoreField(std::string_view field) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = field.size();
    while (b < e && space(field[b])) ++b;
    while (e > b && space(field[e - 1])) --e;
    std::string_view digits = field.substr(b, e - b);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars would accept a minus of its own, so without this test "+-5" would read as -5.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') return std::nullopt;
    // Wider than the result, so that -2147483648 is accepted: its magnitude does not fit an int
    // until it is negated.
    long long magnitude = 0;
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (err != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// firstBar must be the index of a bar in the piece. For "ann|12|1" it is 3, the second bar is
// found at 6, and the field is "1". Further fields are ignored.
bool verifiedField(std::string_view piece, std::size_t firstBar) {
    std::size_t second = piece.find('|', firstBar + 1);
    if (second == std::string_view::npos) return false;
    std::string_view field = piece.substr(second + 1);
    field = field.substr(0, field.find('|'));
    while (!field.empty() && (field.back() == '\r' || field.back() == ' ')) field.remove_suffix(1);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    return field == "1";
}

// Empty lines are dropped, so "ann|12|1\n\nbob|7\n" gives two pieces. An empty reply gives an
// empty list and counts as parsed.
bool HighScores::OrganizeInfo(std::string_view rawData) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at <= rawData.size();) {
        std::size_t lf = rawData.find('\n', at);
        if (lf == std::string_view::npos) lf = rawData.size();
        if (lf > at) pieces.push_back(rawData.substr(at, lf - at));
        at = lf + 1;
    }
    scoreList.emplace(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        std::size_t bar = piece.find('|');
        std::optional<int> score;
        // With no second bar the count comes out huge and substr cuts it to the end of the piece.
        // For "ann|12|1" it is 6 - 3 - 1 = 2, which is "12".
        if (bar != std::string_view::npos) score = parseScoreField(piece.substr(bar + 1, piece.find('|', bar + 1) - bar - 1));
        if (!score) {
            app().log().error("leaderboard: entry " + std::to_string(i + 1) + " of the reply is not 'name|score'");
            return false;
        }
        std::string name(piece.substr(0, bar));
        (*scoreList)[i] = PlayerScore(name, *score, verifiedField(piece, bar));
        log(name + ": " + std::to_string(*score));
    }
    return true;
}

}  // namespace leaderboard
