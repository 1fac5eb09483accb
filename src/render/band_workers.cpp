/*
 * Shares the indices of one task between the calling thread and a pool of threads, through
 * counters guarded by one mutex. Run publishes the task, wakes the workers and takes indices
 * alongside them until none is left. The threads then sleep until another Run or Stop.
 */
#include "render/band_workers.h"

#include <utility>

CBandWorkers::~CBandWorkers()
{
    Stop();
}

void CBandWorkers::Stop()
{
    std::vector<std::jthread> ending;
    {
        // Joining waits until the lock is released, since each thread needs the mutex to leave its
        // wait.
        const std::lock_guard lock(mutex_);
        ending.swap(threads_);
    }
    for (std::jthread& thread : ending)
        thread.request_stop();
    wake_.notify_all();
    ending.clear();
}

bool CBandWorkers::RunNext(std::unique_lock<std::mutex>& lock)
{
    if (!task_ || next_ >= count_)
        return false;
    const int index = next_++;
    ++running_;
    const std::function<void(int)>& task = *task_;
    lock.unlock();
    std::exception_ptr failure;
    try {
        task(index);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    // The first failure is kept, and the remaining indices still run.
    if (failure && !failure_)
        failure_ = failure;
    if (--running_ == 0 && next_ >= count_)
        finished_.notify_all();
    return true;
}

void CBandWorkers::Work(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    while (wake_.wait(lock, stop, [this] { return task_ && next_ < count_; }))
        RunNext(lock);
}

void CBandWorkers::Run(int count, const std::function<void(int)>& task)
{
    if (count <= 0)
        return;
    std::unique_lock lock(mutex_);
    // A count of 4 needs 3 workers beside the caller; extra threads from a larger run stay.
    while (int(threads_.size()) < count - 1)
        threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
    task_ = &task;
    count_ = count;
    failure_ = nullptr;
    // The first task is taken before any worker wakes, so that it runs on the calling thread.
    next_ = 1;
    running_ = 1;
    lock.unlock();
    wake_.notify_all();
    std::exception_ptr failure;
    try {
        task(0);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    if (failure && !failure_)
        failure_ = failure;
    --running_;
    while (RunNext(lock)) { }
    finished_.wait(lock, [this] { return running_ == 0 && next_ >= count_; });
    // The pointer refers to the caller's function, so it is dropped before Run returns.
    task_ = nullptr;
    count_ = 0;
    next_ = 0;
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}
