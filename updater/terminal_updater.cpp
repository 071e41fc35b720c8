/*
 * Runs an update on a terminal or any other stream. It prints the header lines, has UpdateJob
 * prepare a download and polls it until it succeeds, fails or a cancel flag is set, then installs
 * and starts the new program. Printer rewrites one progress line in place on a terminal and closes
 * it before any ordinary line. The overload without a stream installs SIGINT, SIGTERM and SIGHUP
 * handlers that only set the flag, so a signal ends the update through discard() instead of
 * killing the process halfway.
 */
#include "updater/terminal_updater.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "base/clock.h"
#include "updater/progress_texts.h"

namespace velmora {
namespace {

// How often a cancel (a signal's flag) is looked at while the download runs.
constexpr auto kPollInterval = std::chrono::milliseconds(50);
// One progress line per tick. elapsed counts ticks, so it is seconds only while ticks keep pace.
constexpr std::int64_t kTickMilliseconds = 1000;

class Printer {
public:
    explicit Printer(std::FILE* out)
        : m_out(out)
        , m_terminal(::isatty(::fileno(out)) == 1)
    {
    }

    void line(const std::string& text)
    {
        endProgress();
        std::fprintf(m_out, "%s\n", text.c_str());
        std::fflush(m_out);
    }

    // On a terminal the progress line is rewritten in place; elsewhere (a
    // log, a pipe) each one is a line of its own.
    void progress(const std::string& text)
    {
        if (m_terminal) {
            // "\r" returns to the line start and "\033[K" clears the rest, so a shorter text
            // leaves no tail of the longer one before it.
            std::fprintf(m_out, "\r%s\033[K", text.c_str());
            m_open = true;
        } else {
            std::fprintf(m_out, "%s\n", text.c_str());
        }
        std::fflush(m_out);
    }

    void endProgress()
    {
        if (m_open) {
            std::fputc('\n', m_out);
            m_open = false;
        }
    }

private:
    std::FILE* m_out;
    bool m_terminal;
    // True while a terminal progress line still lacks its newline.
    bool m_open = false;
};

// The user's message goes to the output and the detail goes to stderr.
int refuse(Printer& printer, const UpdateProblem& problem)
{
    printer.line(problem.message);
    std::fprintf(stderr, "velmora-updater: %s\n", problem.detail.c_str());
    return kExitFailed;
}

std::atomic<bool> g_signalled{false};

// Only sets the flag; the loop in runTerminalUpdater acts on it outside the handler.
extern "C" void onSignal(int)
{
    g_signalled = true;
}

}  // namespace

int runTerminalUpdater(UpdaterSetup setup, std::FILE* out, const std::atomic<bool>& cancel)
{
    Printer printer(out);
    // Copied because setup is moved into the job below; the clock reference stays valid because
    // only the pointer inside setup moves.
    const UpdaterArguments arguments = setup.arguments;
    const Clock& clock = *setup.clock;
    printer.line("软件更新 " + arguments.softwareName);
    printer.line(arguments.softwareName + "已更新至" + arguments.newVersion + "版，正在为您升级至最新版本...");
    printer.line("当前版本：" + arguments.currentVersion + "  更新版本：" + arguments.newVersion);

    UpdateJob job(std::move(setup));
    if (auto problem = job.prepare()) {
        return refuse(printer, *problem);
    }
    FileDownload& download = *job.download();
    const std::int64_t length = job.length();
    download.start();

    std::int64_t elapsed = 0;
    // nextTick advances by fixed steps, so a late tick is caught up. If due at 1000 but seen at
    // 2500, it prints and moves to 2000, which is due at the next pass.
    std::int64_t nextTick = clock.steadyMilliseconds() + kTickMilliseconds;
    for (;;) {
        // A cancel leaves the program unchanged and still exits as kExitUpdated.
        if (cancel) {
            job.discard();
            printer.line("已取消更新，程序保持不变。");
            return kExitUpdated;
        }
        const DownloadState state = download.state();
        const std::int64_t now = clock.steadyMilliseconds();
        // A success or failure forces one last progress line even between ticks, so the final
        // figures show.
        if (now >= nextTick || state == DownloadState::Succeeded || state == DownloadState::Failed) {
            nextTick += kTickMilliseconds;
            ++elapsed;
            const std::int64_t received = download.bytesReceived();
            const ProgressTexts texts = progressTexts(received, length, download.speed(), elapsed);
            printer.progress("进度：" + texts.percent + "  " + downloadedText(received, length) + "  " + texts.speed
                             + "  " + texts.elapsed + "  " + texts.remaining);
        }
        if (state == DownloadState::Failed) {
            // Read before discard() so the reason is not lost.
            const UpdateProblem problem = job.downloadProblem();
            job.discard();
            return refuse(printer, problem);
        }
        if (state == DownloadState::Succeeded) {
            break;
        }
        // Sleeps up to 50 ms but wakes early when the download ends, so a cancel is seen within
        // one interval.
        download.waitUntilEnded(kPollInterval);
    }

    if (auto problem = job.install()) {
        job.discard();
        return refuse(printer, *problem);
    }
    // The install has already succeeded, so a failed start is only reported and the exit code
    // stays kExitUpdated.
    if (auto problem = job.startNewProgram()) {
        printer.line(problem->message);
        return kExitUpdated;
    }
    printer.line(arguments.softwareName + "已更新至" + job.manifest().version + "版，新版本已启动。");
    return kExitUpdated;
}

int runTerminalUpdater(UpdaterSetup setup)
{
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    return runTerminalUpdater(std::move(setup), stdout, g_signalled);
}

}  // namespace velmora
