/*
 * Hands jobs from the enqueuing thread to a fixed set of threads, in arrival order. One mutex
 * guards the queue and the stop flag, with one condition for waiting work and another for free
 * room. Jobs run outside the lock, so a slow one doesn't hold up the others.
 */
#include "server/WorkerPool.h"

namespace scores {

WorkerPool::WorkerPool(std::size_t threads, std::size_t queueLimit) : queueLimit_(queueLimit < 1 ? 1 : queueLimit) {
    for (std::size_t i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return stopping_ || jobs_.size() < queueLimit_; });
    jobs_.push_back(std::move(fn));
    ready_.notify_one();
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    room_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void WorkerPool::work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // The wait ended with no job, so the pool is stopping; while jobs remain, the threads
            // keep draining them even then.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        room_.notify_one();
        job();
    }
}

}  // namespace scores
