// A run record (--replay, and the body the score service is sent): its header and events
// read, and one that is taken must write back to a text that reads as the same record.
#include <cstddef>
#include <cstdint>

#include "FuzzApp.h"
#include "host/platform/RunRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!host::runRecordHolds(fuzzing::asText(data, size))) __builtin_trap();
    return 0;
}
