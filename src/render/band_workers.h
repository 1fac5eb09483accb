#pragma once

// Worker threads that run the bands of a frame, started on first need and kept for the program's run, so that a
// frame costs no thread start.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class CBandWorkers {
public:
    CBandWorkers() = default;
    ~CBandWorkers();
    CBandWorkers(const CBandWorkers&) = delete;
    CBandWorkers& operator=(const CBandWorkers&) = delete;

    // Runs task(i) for every i in [0, count): i = 0 on the calling thread, which then helps with what is left,
    // the others on the workers. Returns when every task has ended, throwing the first exception one threw.
    // One run at a time.
    void Run(int count, const std::function<void(int)>& task);
    // Ends the workers; the next run starts them again. Qt keeps state for each thread that paints, which must
    // be let go before Qt itself goes at the program's end.
    void Stop();

private:
    void Work(std::stop_token stop);
    // Takes the next task and runs it; false when none is left. Called with the lock held; returns with it held.
    bool RunNext(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable finished_;
    const std::function<void(int)>* task_ = nullptr;
    int next_ = 0;
    int count_ = 0;
    int running_ = 0;
    std::exception_ptr failure_;
    std::vector<std::jthread> threads_;
};
