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
    // A replay of the name's recorded run reached this score.
    bool verified = false;
    bool operator==(const Entry&) const = default;
};

// Where a recorded run stands. Kept: stored only (nobody replays here); Queued: waiting
// for a replay; Replaying: a worker has it; Verified: the replay reached its score;
// Unverified: the replay fell short or failed, and the record stays for inspection.
enum class RecordState { Kept, Queued, Replaying, Verified, Unverified };
const char* recordStateName(RecordState state);
std::optional<RecordState> recordStateNamed(std::string_view name);

// The record kept beside an entry.
struct StoredRecord {
    std::int64_t score = 0;
    RecordState state = RecordState::Kept;
    std::string outcome;  // what the replay gave: its exit, its lines, the first of its errors
    std::string body;
    bool operator==(const StoredRecord&) const = default;
};

enum class RecordTaken {
    Taken,
    NoSuchEntry,      // the name has no entry, or its best is not the record's score
    VerifiedAlready,  // the name's record of that score was verified: it stays
    QueueFull,        // as many records wait for a replay as the store takes
};

// A record a worker took to replay; `serial` tells it from a newer record of the same name.
struct ClaimedRecord {
    std::string board;
    std::string name;
    std::int64_t score = 0;
    std::int64_t serial = 0;
    std::string body;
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

    // Recorded runs. Each name keeps one: the record of its best score, which a newer
    // record of the best replaces (unless the one there verified that score already).
    // `queue`: it waits for a replay, and at most `maxQueued` records across the store
    // may wait (QueueFull past that); otherwise it is only kept.
    virtual RecordTaken keepRecord(std::string_view publicCode, std::string_view name, std::int64_t score,
                                   std::string_view body, bool queue, std::size_t maxQueued) = 0;

    // The record that has waited longest, now marked as being replayed for `leaseSeconds`;
    // after that (a worker that died, here or in another process) it may be taken again.
    virtual std::optional<ClaimedRecord> claimRecord(int leaseSeconds) = 0;

    // The replay's verdict and what it gave, for the record claimed (nothing happens
    // when a newer record replaced it meanwhile). A verified record marks its entry
    // verified while the entry's best is still the record's score.
    virtual void finishRecord(const ClaimedRecord& record, bool verified, std::string_view outcome) = 0;

    // Puts a claimed record back in the queue unreplayed (the service is stopping).
    virtual void releaseRecord(const ClaimedRecord& record) = 0;

    // The record kept for a name, or nothing.
    virtual std::optional<StoredRecord> record(std::string_view publicCode, std::string_view name) = 0;

    // How many records wait for a replay.
    virtual std::size_t queuedRecords() = 0;

    // Makes everything written lasting and lets go of the store; nothing is called after it.
    virtual void close() = 0;
};

}  // namespace scores
