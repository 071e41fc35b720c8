/*
 * Runs a program in a forked child, with standard input from /dev/null and both outputs sent to
 * temporary files unique to each call. The parent reads those files after the child exits, then
 * deletes them. A close-on-exec pipe tells the parent whether exec happened: the pipe closes
 * unwritten on success, and carries the child's errno on failure.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace velmora::testing {
namespace {

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Between fork and exec only async-signal-safe calls: the test runner may
// have other threads.
[[noreturn]] void becomeProgram(const char* program, char* const* argv, const char* outPath, const char* errPath,
    std::uint64_t addressSpaceLimit, int reportFd)
{
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Each step runs only if the ones before it worked; any failure skips execve and falls through
    // to the errno report.
    bool ready = in >= 0 && out >= 0 && err >= 0 && ::dup2(in, 0) >= 0 && ::dup2(out, 1) >= 0 && ::dup2(err, 2) >= 0;
    if (ready && addressSpaceLimit != 0) {
        const rlimit limit {addressSpaceLimit, addressSpaceLimit};
        ready = ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    if (ready) {
        ::execve(program, argv, environ);
    }
    const int failure = errno;
    // The parent reads this errno as the sign that the program never started. _exit skips the
    // atexit handlers and stdio buffers the child inherited from the test process.
    [[maybe_unused]] const auto written = ::write(reportFd, &failure, sizeof failure);
    ::_exit(127);
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
    std::uint64_t addressSpaceLimit)
{
    // The pid together with a counter keeps file names distinct across concurrent test processes
    // and across calls, even from several threads.
    static std::atomic<int> counter {0};
    const auto base = std::filesystem::temp_directory_path()
        / ("velmora-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const std::string outPath = base.string() + ".out";
    const std::string errPath = base.string() + ".err";

    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argvText.size() + 1);
    for (auto& arg : argvText) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // The child writes why it could not start into this pipe; exec closes it.
    int report[2];
    // With O_CLOEXEC, a successful execve closes the write end, so the parent's read returns 0
    // instead of an errno.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        becomeProgram(program.c_str(), argv.data(), outPath.c_str(), errPath.c_str(), addressSpaceLimit, report[1]);
    }
    ::close(report[1]);
    int failure = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // got > 0 means the child reported why it could not start; it has already been reaped above.
    if (pid < 0 || got > 0) {
        std::filesystem::remove(outPath);
        std::filesystem::remove(errPath);
        throw std::runtime_error("cannot start " + program);
    }

    ProcessResult result;
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

bool sanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace velmora::testing
