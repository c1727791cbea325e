#pragma once
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace scores {

// The threads that serve connections, with a bounded queue in front of them. When the
// queue is full, the listener waits before it accepts more, so a flood of connections
// waits in the kernel's backlog instead of growing the service's memory.
class WorkerPool : public httplib::TaskQueue {
public:
    WorkerPool(std::size_t threads, std::size_t queueLimit);
    ~WorkerPool() override;

    void enqueue(std::function<void()> fn) override;
    // Serves what is queued already, then joins the threads.
    void shutdown() override;

private:
    void work();

    std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace scores
