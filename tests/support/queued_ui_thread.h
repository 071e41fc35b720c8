#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "feed/threads.h"

namespace velmora::testing {

// A user-interface thread the test drives: posted tasks wait until the test
// runs them.
class QueuedUiThread : public UiThread {
public:
    void post(std::function<void()> task) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_posted.notify_all();
    }

    // Waits until a task is waiting (posted from another thread); false when
    // none came within the time.
    bool waitForTask(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, limit, [this] { return !m_tasks.empty(); });
    }

    // Runs the oldest waiting task; false when there is none.
    bool runOne()
    {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty()) {
                return false;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        return true;
    }

    // Runs the waiting tasks, and those they post, until none is left.
    // Returns how many ran.
    int runPending()
    {
        int ran = 0;
        while (runOne()) {
            ++ran;
        }
        return ran;
    }

    bool idle()
    {
        std::lock_guard lock(m_mutex);
        return m_tasks.empty();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

// Runs every job at once on the calling thread.
class InlineJobRunner : public JobRunner {
public:
    void submit(std::function<void()> job) override { job(); }
};

}  // namespace velmora::testing
