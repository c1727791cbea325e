#pragma once
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace testing_support {

// Spins a few threads while it lives, so that whatever the game would do by the clock
// comes out differently. A few, not one a core: the other tests run beside this one.
class BusyMachine {
public:
    BusyMachine() {
        for (int i = 0; i < 4; ++i)
            threads_.emplace_back([this] {
                volatile std::uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~BusyMachine() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace testing_support
