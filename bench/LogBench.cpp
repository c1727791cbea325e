// The cost of a log line as the game writes them, several a frame: into a full ring and a
// capped file, with the file moving aside as often as the cap makes it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "host/core/Log.h"

namespace {

void BM_LogLineIntoAFullRingAndACappedFile(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "pocket-log-bench.log").string();
    {
        host::Log log(2000);
        if (!log.openFile(path)) {
            state.SkipWithError("cannot write the log file");
            return;
        }
        log.setMaxFileBytes(static_cast<std::uint64_t>(state.range(0)));
        const std::string text = "enemy 12 fired at 3.25, 1.50";
        for (int i = 0; i < 2000; ++i) log.info(text);
        for (auto _ : state) log.info(text);
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + ".1", ec);
}
// The shipped cap, and a small one that moves the file aside every hundred lines or so.
BENCHMARK(BM_LogLineIntoAFullRingAndACappedFile)->Arg(1 << 20)->Arg(4096);

}  // namespace
