#pragma once

#include <functional>

namespace velmora {

// The user-interface thread as the logic sees it: results of work done
// elsewhere come back to it as tasks. post() may be called from any thread;
// the tasks run on the user-interface thread, in the order they were posted.
class UiThread {
public:
    virtual ~UiThread() = default;
    virtual void post(std::function<void()> task) = 0;
};

// Where the server exchanges run, one job after another, off the
// user-interface thread. submit() is called from the user-interface thread.
class JobRunner {
public:
    virtual ~JobRunner() = default;
    virtual void submit(std::function<void()> job) = 0;
};

}  // namespace velmora
