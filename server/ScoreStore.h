#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/BoardCodes.h"

namespace scores {

struct Entry {
    std::string name;
    std::int64_t score = 0;
    bool operator==(const Entry&) const = default;
};

// The store is out of reach or broken (a full disk, Redis gone): the request answers 503
// and the store may work again for the next one.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where boards and their scores live. Each name keeps its best score; a lower or equal
// add leaves it as it is, and among equal scores whoever reached the score first ranks
// first. Every method may be called from many threads at once.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Records a board; false when either code is taken already.
    virtual bool createBoard(const BoardCodes& codes) = 0;

    // The public code of the board that `privateCode` writes to, or nothing. The code is
    // looked up by its digest and the stored digest compared in constant time.
    virtual std::optional<std::string> boardOfPrivateCode(std::string_view privateCode) = 0;

    // True when the score became the name's best (a first score or a higher one).
    virtual bool add(std::string_view publicCode, std::string_view name, std::int64_t score) = 0;

    // The entries from..from+count-1, best first; nothing when there is no such board.
    virtual std::optional<std::vector<Entry>> top(std::string_view publicCode, int from, int count) = 0;

    // Makes everything written lasting and lets go of the store; nothing is called after it.
    virtual void close() = 0;
};

}  // namespace scores
