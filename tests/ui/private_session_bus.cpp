/*
 * Starts a private dbus-daemon for a test and tears it down. The constructor writes a session-bus
 * config that listens in the object's temp folder, then forks and runs the daemon with
 * `--print-address` on a pipe. It reads until the first newline to get the bus address; on any
 * failure it fills `m_error` and leaves `m_address` empty. The destructor sends SIGTERM and reaps
 * the child.
 */
#include "private_session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace velmora::ui::testing {

namespace {

// Waits this long for the daemon to say where it listens.
constexpr int kStartMs = 10000;

}  // namespace

PrivateSessionBus::PrivateSessionBus()
{
    const std::filesystem::path config = m_folder.path() / "bus.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" << m_folder.path().string() << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    int output[2];
    // With O_CLOEXEC both pipe ends close at exec, except the copy that dup2 makes as stdout,
    // since dup2 clears that flag.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        m_error = "no pipe";
        return;
    }
    // Taken before fork, so the child can tell whether its parent already died before the death
    // signal was set; in that case no signal would ever come.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(1);
        }
        ::dup2(output[1], STDOUT_FILENO);
        // What it says of itself goes to its folder, not into the test's output.
        const int log = ::open((m_folder.path() / "bus.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, STDERR_FILENO);
        }
        const std::string configOption = "--config-file=" + config.string();
        ::execlp("dbus-daemon", "dbus-daemon", configOption.c_str(), "--nofork", "--print-address",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    std::string said;
    for (;;) {
        pollfd entry{output[0], POLLIN, 0};
        // The 10 s limit applies to each wait, not to the whole start-up.
        if (::poll(&entry, 1, kStartMs) <= 0) {
            m_error = "dbus-daemon said nothing";
            break;
        }
        char chunk[512];
        const ssize_t count = ::read(output[0], chunk, sizeof chunk);
        // End of file here means the daemon closed its output, for example by exiting, so its log
        // is added to the error.
        if (count <= 0) {
            m_error = "dbus-daemon did not start (is Debian's dbus installed?) " +
                      velmora::testing::readFileBytes(m_folder.path() / "bus.log");
            break;
        }
        said.append(chunk, std::size_t(count));
        // Reads can split the address, so chunks accumulate until its closing newline.
        if (const auto end = said.find('\n'); end != std::string::npos) {
            m_address = said.substr(0, end);
            break;
        }
    }
    ::close(output[0]);
}

PrivateSessionBus::~PrivateSessionBus()
{
    // When the pipe or fork failed, m_pid is not positive, so nothing is killed.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

}  // namespace velmora::ui::testing
