/*
 * Runs the program in a terminal: console versions of every front-end seam are wired into a
 * Frontend, the Application is started, and a single-threaded loop drives it. Each pass runs tasks
 * posted from other threads, waits for input or a wake-up until the next 100 ms tick, runs each
 * complete input line as a command, and calls onCountdownTick while the view's countdown runs.
 * SIGINT and SIGTERM only set a flag that the loop and blocking reads check. The Application is
 * destroyed before the terminal is finished.
 */
#include "shell/console/console_frontend.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/clock.h"
#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/console/console_record_view.h"
#include "shell/console/console_terminal.h"
#include "shell/console/console_trend_view.h"
#include "shell/console/console_views.h"
#include "shell/frontend.h"
#include "shell/native_platform.h"
#include "feed/threads.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

// Written only by the signal handler, as sig_atomic_t allows; read by the loop and by
// readLineBlocking.
volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void onStopSignal(int)
{
    g_stopRequested = 1;
}

// Tasks for the loop's thread. post() comes from the draw feed's worker and
// wakes the loop through a pipe, so an answer is taken in at once.
class ConsoleUiThread : public UiThread {
public:
    ConsoleUiThread()
    {
#ifndef _WIN32
        // If the pipe cannot be made both ends stay -1: posts still queue, and the loop takes them
        // at its next tick instead of at once.
        if (::pipe(m_wake) != 0) {
            m_wake[0] = m_wake[1] = -1;
        }
        // Non-blocking ends keep post from stalling on a full pipe and let the drain in runPending
        // stop when empty; close-on-exec keeps them out of launched processes.
        for (int fd : m_wake) {
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
        }
#endif
    }
    ~ConsoleUiThread() override
    {
#ifndef _WIN32
        for (int fd : m_wake) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
#endif
    }
    ConsoleUiThread(const ConsoleUiThread&) = delete;
    ConsoleUiThread& operator=(const ConsoleUiThread&) = delete;

    // The task is queued under the lock before the byte is written, so a woken loop finds it; a
    // failed write is ignored, as a full pipe already means a wake-up is pending.
    void post(std::function<void()> task) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
#ifndef _WIN32
        if (m_wake[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
        }
#endif
    }

    void runPending()
    {
#ifndef _WIN32
        // Draining before running means a post made during the tasks below leaves a byte behind,
        // so the next wait returns at once.
        char drain[64];
        while (m_wake[0] >= 0 && ::read(m_wake[0], drain, sizeof drain) > 0) {
        }
#endif
        // Tasks are taken one at a time and run outside the lock, so a task may post more, which
        // this same call also runs.
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                if (m_tasks.empty()) {
                    return;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    int wakeDescriptor() const { return m_wake[0]; }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
    int m_wake[2] = {-1, -1};
};

// Lines from standard input, read without blocking the tick loop.
class StdinReader {
public:
    // Waits up to timeout for input, a posted task (wakeFd) or a signal;
    // true when some input was taken into the buffer.
    bool wait(std::chrono::milliseconds timeout, int wakeFd)
    {
#ifdef _WIN32
        (void)wakeFd;
        // Standard input is not polled here: this only sleeps, at most 20 ms, and always reports
        // no input.
        std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds(20)));
        return false;
#else
        // Once input has closed its entry gets -1, which poll skips, so a closed input cannot wake
        // the loop again and again.
        pollfd entries[2] = {{m_closed ? -1 : STDIN_FILENO, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(entries, 2, int(timeout.count()));
        // A wake-up from the pipe alone, a timeout or a signal returns false; the caller's next
        // pass runs the posted tasks.
        if (ready <= 0 || (entries[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            return false;
        }
        return readSome();
#endif
    }

    std::optional<std::string> takeLine()
    {
        // Only complete lines are taken; a partial line stays buffered until its newline arrives,
        // and a trailing '\r' is dropped so CRLF input gives the same commands.
        const std::size_t newline = m_buffer.find('\n');
        if (newline == std::string::npos) {
            return std::nullopt;
        }
        std::string line = m_buffer.substr(0, newline);
        m_buffer.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return line;
    }

    // A line, or none at the end of input or when the program is asked to
    // stop meanwhile.
    std::optional<std::string> readLineBlocking()
    {
#ifdef _WIN32
        std::string line;
        if (!std::getline(std::cin, line)) {
            return std::nullopt;
        }
        return line;
#else
        // Lines already buffered by the loop come first; after end of input a last line without
        // newline is returned once, then none.
        for (;;) {
            if (auto line = takeLine()) {
                return line;
            }
            if (g_stopRequested) {
                return std::nullopt;
            }
            if (m_closed) {
                if (m_buffer.empty()) {
                    return std::nullopt;
                }
                return std::exchange(m_buffer, std::string());
            }
            // Standard input stays blocking, so this read waits; a signal interrupts it with EINTR
            // and the stop flag is seen on the next turn.
            readSome();
        }
#endif
    }

private:
#ifndef _WIN32
    bool readSome()
    {
        char chunk[512];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count > 0) {
            m_buffer.append(chunk, std::size_t(count));
            return true;
        }
        // EINTR leaves the stream open; end of input or any other error marks it closed.
        if (count < 0 && errno == EINTR) {
            return false;
        }
        m_closed = true;
        return false;
    }
#endif

    std::string m_buffer;
    bool m_closed = false;
};

// N of a command "cN" (copy the N-th plan printed), 0 for any other command.
int copiedPlan(const std::string& command)
{
    // Accepts 'c' followed by one to three digits, e.g. "c12" gives 12; "c0" also gives 0, which
    // runCommand treats as no plan.
    if (command.size() < 2 || command.size() > 4 || command[0] != 'c') {
        return 0;
    }
    int plan = 0;
    for (std::size_t i = 1; i < command.size(); ++i) {
        if (command[i] < '0' || command[i] > '9') {
            return 0;
        }
        plan = plan * 10 + (command[i] - '0');
    }
    return plan;
}

void runCommand(const std::string& command, Application& application, ConsoleMainView& view,
                ConsoleTrendView& trend, ConsoleRecordView& record, bool& quit)
{
    // The digit picks list index 0 to 2, and the application then reads the periods back from the
    // view.
    if (command == "1" || command == "2" || command == "3") {
        view.selectFormulaPeriodsIndex(command[0] - '1');
        application.onPeriodsSwitch(view.formulaPeriods());
    } else if (command == "r") {
        application.onClearPlans();
    } else if (command == "c") {
        view.showPlanTab(0);
        application.onCopy();
    } else if (const int plan = copiedPlan(command); plan >= 1 && plan <= view.planCount()) {
        view.showPlanTab(plan - 1);
        application.onCopy();
    } else if (command == "t") {
        trend.requestMissTable();
    } else if (command == "l") {
        record.requestRecord();
    } else if (command == "q") {
        // Quit ends the loop after this pass; any other command is ignored.
        quit = true;
    }
}

}  // namespace

int runConsoleFrontend(const ConsoleOptions& options, AppEnvironment environment)
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
    // Cleared so a second run in the same process does not stop at once.
    g_stopRequested = 0;
    // No SA_RESTART: a blocking read of the update prompt returns to see
    // the request.
#ifdef _WIN32
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
#else
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif

    ConsoleTerminal terminal(std::cout, standardOutputIsTerminal());
    StdinReader input;
    ConsoleMainView view(terminal);
    ConsoleSplash splash(terminal);
    // Prompts read through the same reader, so a line already buffered during the loop can answer
    // a dialog.
    ConsoleDialogs dialogs(terminal, options.assumeYes, [&input] { return input.readLineBlocking(); });
    ConsoleClipboard clipboard(terminal);
    ConsoleUrlOpener urlOpener(terminal);
    NativeProcessLauncher launcher;
    ConsoleUiThread uiThread;
    ConsoleTrendView trend(terminal);
    ConsoleRecordView record(terminal);
    // Seams the console lacks are nullptr; every seam is declared outside the block below so it
    // outlives the Application.
    const Frontend frontend{view,     splash, dialogs, clipboard, urlOpener, launcher, systemClock(),
                            uiThread, &trend, nullptr, nullptr,   &record};

    {
        Application application(frontend, std::move(environment));
        application.start();

        using Clock = std::chrono::steady_clock;
        constexpr auto kTick = std::chrono::milliseconds(100);
        auto nextTick = Clock::now() + kTick;
        bool quit = false;
        while (!quit && !g_stopRequested && !view.destroyed()) {
            uiThread.runPending();
            // A posted task may destroy the main view or end the run, so the check is repeated
            // before waiting.
            if (quit || view.destroyed()) {
                break;
            }
            // Waits only for what is left of the current tick; input or a wake-up returns early
            // and the loop comes round without ticking.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now());
            if (left.count() > 0) {
                if (input.wait(left, uiThread.wakeDescriptor())) {
                    // Every complete line read so far runs, even after one of them set quit.
                    while (auto command = input.takeLine()) {
                        runCommand(*command, application, view, trend, record, quit);
                    }
                }
                continue;
            }
            // A late tick is not made up for: the countdown is read from the clock.
            nextTick = std::max(nextTick + kTick, Clock::now());
            if (view.countdownRunning()) {
                application.onCountdownTick();
            }
        }
        // The application ends its server exchange before the seams go.
    }
    // Runs after the block, so the Application is already destroyed.
    terminal.finish();
    return 0;
}

}  // namespace velmora
