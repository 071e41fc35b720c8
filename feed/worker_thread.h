#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "feed/threads.h"

namespace velmora {

// One thread that runs submitted jobs in order. Destroying it drops the jobs
// that have not started and waits for the one under way, so whoever owns it
// first makes that job end (for example by cancelling its request).
class WorkerThread : public JobRunner {
public:
    WorkerThread();
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void submit(std::function<void()> job) override;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace velmora
