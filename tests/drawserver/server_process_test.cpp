#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>

#include "server_test_support.h"

namespace velmora::drawserver::testing {
namespace {

// velmora-server as its own process, for what only a process can show:
// being killed, and stopping on a signal. Its standard error comes through a
// pipe, so that the test waits for the lines it writes.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& db)
    {
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], 2);
            execl(VELMORA_SERVER_BINARY, "velmora-server", "--db", db.c_str(), "--listen", "127.0.0.1:0",
                  "--interval", "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        m_log = fds[0];
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess()
    {
        kill(SIGKILL);
        if (m_log >= 0) {
            ::close(m_log);
        }
    }

    // The port from the start-up line.
    unsigned short waitForPort()
    {
        const std::regex serving("serving http://127\\.0\\.0\\.1:([0-9]+)/");
        std::smatch match;
        const std::string line = waitForLine("serving ");
        if (!std::regex_search(line, match, serving)) {
            return 0;
        }
        return static_cast<unsigned short>(std::stoi(match[1]));
    }

    // The next log line that holds the text; the empty text when the server
    // ends or the limit passes first.
    std::string waitForLine(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t end = m_pending.find('\n');
            if (end != std::string::npos) {
                const std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                if (line.find(text) != std::string::npos) {
                    return line;
                }
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read(int(left.count()))) {
                return {};
            }
        }
    }

    // The exit status, after the signal.
    int kill(int signal)
    {
        if (m_pid <= 0) {
            return -1;
        }
        ::kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

    // Everything the server wrote; after kill(), up to its end.
    std::string log()
    {
        while (m_pid < 0 && read(0)) {
        }
        return m_all;
    }

private:
    // Waits up to the time for more of the log; false at its end.
    bool read(int milliseconds)
    {
        if (m_log < 0) {
            return false;
        }
        pollfd p{m_log, POLLIN, 0};
        if (::poll(&p, 1, milliseconds) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_log, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        m_pending.append(buffer, std::size_t(n));
        m_all.append(buffer, std::size_t(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_log = -1;
    std::string m_pending;
    std::string m_all;
};

std::vector<std::string> servedRows(unsigned short port)
{
    ProtocolClient client("http://127.0.0.1:" + std::to_string(port) + "/");
    std::string raw;
    client.call("select_draw", {"", "1000"}, 5, &raw);
    return splitText(extractRows(raw), "\r\n");
}

// Killed right after serving draws, or right after storing a new one.
TEST(ServerProcessTest, KilledAtAnyMomentItLosesNoServedDrawAndRepeatsNoPeriod)
{
    TempDir dir;
    const std::string db = dir.file("draws.sqlite");
    std::vector<std::string> seen;

    for (int round = 0; round < 4; ++round) {
        ServerProcess server(db);
        const unsigned short port = server.waitForPort();
        ASSERT_NE(port, 0) << "round " << round;

        const std::vector<std::string> rows = servedRows(port);
        ASSERT_FALSE(rows.empty());
        // Everything served in earlier runs is still there, unchanged.
        for (const std::string& row : seen) {
            EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
        }
        // Periods descend one by one: none missing, none twice.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(std::stoll(splitText(rows[i - 1], "|+|")[1]), std::stoll(splitText(rows[i], "|+|")[1]) + 1);
        }

        // A draw is published while we watch.
        ASSERT_NE(server.waitForLine("published period"), "") << "round " << round;
        seen = servedRows(port);
        if (round % 2 == 1) {
            ASSERT_NE(server.waitForLine("published period"), "") << "round " << round;
        }
        server.kill(SIGKILL);
    }
}

TEST(ServerProcessTest, StopsCleanlyOnSigtermAndSigint)
{
    TempDir dir;
    for (const int signal : {SIGTERM, SIGINT}) {
        ServerProcess server(dir.file("draws.sqlite"));
        ASSERT_NE(server.waitForPort(), 0);
        const int status = server.kill(signal);
        EXPECT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 0) << signal;
        const std::string log = server.log();
        EXPECT_NE(log.find(signal == SIGTERM ? "stopping on SIGTERM" : "stopping on SIGINT"), std::string::npos) << log;
        EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace velmora::drawserver::testing
