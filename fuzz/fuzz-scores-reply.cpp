// The leaderboard service's reply to a read, "name|score" a line, as the game's client
// takes it apart.
#include <string_view>

#include "FuzzApp.h"
#include "leaderboard/HighScores.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto app = [] {
        auto made = fuzzing::makeCheckApp();
        made->loadSceneFromText(R"({"objects": [{"name": "Board", "components": [{"type": "HighScores"}]}]})", "Board");
        return made;
    }();
    static leaderboard::HighScores* client = app->findPath("Board")->get<leaderboard::HighScores>();
    std::string_view reply = fuzzing::asText(data, size);
    bool whole = client->OrganizeInfo(reply);
    // Every line of a reply that parsed is an entry, blank lines aside.
    if (whole && client->scoreList) {
        std::size_t lines = 0;
        for (std::size_t at = 0; at <= reply.size();) {
            std::size_t lf = reply.find('\n', at);
            if (lf == std::string_view::npos) lf = reply.size();
            lines += lf > at;
            at = lf + 1;
        }
        if (client->scoreList->size() != lines) __builtin_trap();
    }
    return 0;
}
