// velmora-server and velmora --console run as real processes, talking HTTP
// over loopback; the test reads what the program prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drawserver/draws/draw_store.h"
#include "program_paths.h"
#include "base/utf8.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

// The test process's own environment, which Process copies into each child after dropping some
// names.
extern char** environ;

namespace velmora::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Binds a socket to port 0 on loopback so the system assigns a free port, reads the number back
// with getsockname, closes the socket and returns the port in host byte order.
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    return ntohs(address.sin_port);
}

// One TCP connect to the port on loopback: true only when something listens there, and the socket
// is closed either way, so the loops that call it every 50 ms act as a readiness probe.
bool portAnswers(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// A child process; stdout goes to a pipe the test reads, stderr to a file,
// standard input comes from a pipe the test writes. Variables named in
// `unset` are left out of its environment. Its settings and data folders are
// inside its working folder unless the extra environment names others.
class Process {
public:
    // The environment is built from the extra entries first, then XDG_CONFIG_HOME and
    // XDG_DATA_HOME inside directory, then the parent's entries except those in unset and its
    // XDG_DATA_HOME; an extra XDG_CONFIG_HOME therefore comes earlier than the folder one.
    Process(const std::vector<std::string>& command, const std::filesystem::path& directory,
            const std::filesystem::path& errorLog, const std::vector<std::string>& extraEnvironment = {},
            const std::vector<std::string>& unset = {})
    {
        int output[2];
        int input[2];
        // On a pipe failure no child is started, and m_pid, m_output and m_input keep -1.
        if (::pipe(output) != 0 || ::pipe(input) != 0) {
            return;
        }
        std::vector<std::string> environmentTexts(extraEnvironment);
        environmentTexts.push_back("XDG_CONFIG_HOME=" + (directory / "config").string());
        environmentTexts.push_back("XDG_DATA_HOME=" + (directory / "data").string());
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (std::find(unset.begin(), unset.end(), name) == unset.end() && name != "XDG_DATA_HOME") {
                environmentTexts.push_back(text);
            }
        }
        // The pointer arrays point into environmentTexts and arguments, which are built before
        // fork so the child still holds them at execve; both end with the nullptr execve requires.
        std::vector<char*> environmentPointers;
        for (auto& text : environmentTexts) {
            environmentPointers.push_back(text.data());
        }
        environmentPointers.push_back(nullptr);
        // A copy, because execve takes non-const char pointers and command is const.
        std::vector<std::string> arguments(command);
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        m_pid = ::fork();
        if (m_pid == 0) {
            // Only the child opens the error log, truncating it, so a log reused across runs holds
            // just the latest run's stderr.
            const int errors = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(output[1], STDOUT_FILENO);
            ::dup2(errors, STDERR_FILENO);
            ::close(output[0]);
            ::close(input[1]);
            // Exit code 126 means the working folder could not be entered and 127 that execve
            // failed; wait and stop report these. execve does no PATH search, so command[0] must
            // be a path.
            if (::chdir(directory.c_str()) != 0) {
                ::_exit(126);
            }
            ::execve(argv[0], argv.data(), environmentPointers.data());
            ::_exit(127);
        }
        ::close(output[1]);
        ::close(input[0]);
        // The child's pipe ends were closed just above, so once the child exits no writer of its
        // stdout remains and readUntil's read returns 0.
        m_output = output[0];
        m_input = input[1];
    }

    // Kills with SIGKILL and reaps a child whose exit code wait or stop never collected, so no
    // child outlives its test; a reaped child is left alone.
    ~Process()
    {
        if (m_pid > 0 && !m_exitCode) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0) {
            ::close(m_output);
        }
        if (m_input >= 0) {
            ::close(m_input);
        }
    }

    void write(const std::string& text)
    {
        // One write call whose count is discarded; the tests send short lines such as "q\n".
        [[maybe_unused]] const auto written = ::write(m_input, text.data(), text.size());
    }

    // Waits (bounded) for the process to end by itself.
    std::optional<int> wait(std::chrono::milliseconds wait) { return stop(0, wait); }

    // Reads what arrives until the deadline or until done(text) holds.
    template <typename Done>
    bool readUntil(Clock::time_point deadline, Done done)
    {
        // done is checked before any read, so a condition the text already meets returns true at
        // once; it sees all output since the start, not only new data.
        while (!done(m_text)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd entry{m_output, POLLIN, 0};
            // A timeout or an interrupted poll reads nothing, and the loop re-checks the deadline
            // and done.
            if (::poll(&entry, 1, int(left.count())) <= 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t count = ::read(m_output, chunk, sizeof chunk);
            // End of file or a read error means the child closed its stdout, so the answer is
            // whether the text gathered so far meets done.
            if (count <= 0) {
                return done(m_text);
            }
            // Output accumulates in m_text for the life of the Process, so later predicates and
            // text() also see earlier output.
            m_text.append(chunk, std::size_t(count));
        }
        return true;
    }

    // Sends a signal and waits (bounded) for the exit code.
    std::optional<int> stop(int signal, std::chrono::milliseconds wait)
    {
        // Signal 0 sends nothing, which is how wait only waits.
        if (signal != 0) {
            ::kill(m_pid, signal);
        }
        const auto deadline = Clock::now() + wait;
        while (Clock::now() < deadline) {
            int status = 0;
            // Polls with WNOHANG every 20 ms instead of blocking, so the wait stays bounded.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // A normal exit gives its status and death by a signal gives 128 plus its number,
                // e.g. SIGKILL (9) gives 137; storing it keeps the destructor from killing a
                // reaped pid.
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_exitCode;
            }
            std::this_thread::sleep_for(20ms);
        }
        // Still running at the deadline; the destructor kills it later.
        return std::nullopt;
    }

    const std::string& text() const { return m_text; }

private:
    pid_t m_pid = -1;
    // Read end of the pipe carrying the child's stdout.
    int m_output = -1;
    // Write end of the pipe feeding the child's stdin.
    int m_input = -1;
    std::string m_text;
    // Set once stop has reaped the child.
    std::optional<int> m_exitCode;
};

// Counts non-overlapping matches by resuming the search just past each one, so "aaaa" holds "aa"
// twice, not three times.
std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        ++count;
    }
    return count;
}

// The console's start-up must print a 50-period history and the plan heading, and it must then
// keep up with a server drawing every 2 s.
TEST(EndToEnd, ConsoleFollowsTheDrawsOfARealServer)
{
    TempDir folder;
    const int port = freeLoopbackPort();
    Process server({VELMORA_SERVER_PROGRAM, "--listen", "127.0.0.1:" + std::to_string(port), "--interval", "2",
                    "--db", (folder.path() / "draws.sqlite").string()},
                   folder.path(), folder.path() / "server.log");
    const auto serverReady = Clock::now() + 20s;
    // Waits up to 20 s for the server to listen; the assert probes once more and shows the
    // server's stderr when it fails.
    while (!portAnswers(port) && Clock::now() < serverReady) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(portAnswers(port)) << readFileBytes(folder.path() / "server.log");

    // VELMORA_SERVER_URL points the console at this server's port.
    Process velmora({VELMORA_PROGRAM, "--console"}, folder.path(), folder.path() / "velmora.log",
                    {"VELMORA_SERVER_URL=http://127.0.0.1:" + std::to_string(port) + "/"});

    const bool started = velmora.readUntil(Clock::now() + 30s, [](const std::string& text) {
        return text.find("历史开奖（50期") != std::string::npos && text.find("—— 冠军单双 ——") != std::string::npos;
    });
    EXPECT_TRUE(started) << velmora.text() << readFileBytes(folder.path() / "velmora.log");
    EXPECT_NE(velmora.text().find("正在连接服务器……"), std::string::npos);
    // The text 信息： must not appear anywhere in the start-up output.
    EXPECT_EQ(velmora.text().find("信息："), std::string::npos) << velmora.text();

    const bool followed = velmora.readUntil(Clock::now() + 60s, [](const std::string& text) {
        // m_text still holds the start-up history heading, which counts as one, so this holds
        // after two more new draws or history blocks.
        return occurrences(text, "新开奖：") + occurrences(text, "历史开奖（") >= 3;
    });
    EXPECT_TRUE(followed) << velmora.text();

    // The console must exit with 0 on SIGTERM; the server only has to exit within 10 s, with any
    // code.
    EXPECT_EQ(velmora.stop(SIGTERM, 10s), 0);
    EXPECT_TRUE(server.stop(SIGTERM, 10s).has_value());
}


// Starts velmora-server on a free port with its store in the folder.
class ServerProcess {
public:
    // m_port is declared, and so initialized, before m_store, and the command is built from both
    // afterwards; the 20 s wait for the port does not fail, so callers check answers().
    ServerProcess(const std::filesystem::path& folder, const std::vector<std::string>& options)
        : m_port(freeLoopbackPort())
        , m_store(folder / "draws.sqlite")
    {
        std::vector<std::string> command{VELMORA_SERVER_PROGRAM, "--listen", "127.0.0.1:" + std::to_string(m_port),
                                         "--db", m_store.string()};
        // The caller's options follow the fixed ones.
        command.insert(command.end(), options.begin(), options.end());
        // The server runs in folder with its stderr in server.log, which the tests print when it
        // does not answer.
        m_process = std::make_unique<Process>(command, folder, folder / "server.log");
        const auto ready = Clock::now() + 20s;
        while (!portAnswers(m_port) && Clock::now() < ready) {
            std::this_thread::sleep_for(50ms);
        }
    }

    bool answers() const { return portAnswers(m_port); }

    // The latest period, as the latest-period address gives it; 0 when
    // there is no answer.
    long long latestPeriod() const
    {
        // A bare HTTP/1.0 request, so the server closes the connection after its reply and the
        // read loop ends at end of file.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(std::uint16_t(m_port));
        std::string reply;
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string request = "GET /newphase HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
            [[maybe_unused]] const auto sent = ::write(s, request.data(), request.size());
            char chunk[4096];
            for (ssize_t count; (count = ::read(s, chunk, sizeof chunk)) > 0;) {
                reply.append(chunk, std::size_t(count));
            }
        }
        ::close(s);
        // The body follows the first blank line and atoll reads its leading number:
        // "...\r\n\r\n1234" gives 1234, a body without digits gives 0, and no connection leaves
        // the reply empty, giving 0. The status code is not looked at.
        const auto body = reply.find("\r\n\r\n");
        return body == std::string::npos ? 0 : std::atoll(reply.c_str() + body + 4);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    // SIGTERM, then up to 10 s for the exit code; nullopt if the server is still running.
    std::optional<int> stop() { return m_process->stop(SIGTERM, 10s); }

    // The stored draws with first <= period <= last, oldest first, as a
    // history file of the backtest's format. Only once the server stopped.
    std::string historyCsv(long long first, long long last) const
    {
        std::string error;
        // Opens the server's store file directly; a failure is recorded as a test failure with the
        // store's message and gives an empty text.
        auto store = drawserver::DrawStore::open(m_store.string(), error);
        if (!store) {
            ADD_FAILURE() << error;
            return {};
        }
        // newest gives the draws newest first, so they are walked in reverse to write oldest
        // first; at most 100000 are read.
        const auto draws = store->newest(100000);
        std::string csv = "tag,period,draw_time,numbers,seed_base\n";
        for (auto stored = draws->rbegin(); stored != draws->rend(); ++stored) {
            if (stored->period >= first && stored->period <= last) {
                const DrawRecord& d = stored->draw;
                // Only the numbers field is wrapped in double quotes; each row ends with the seed
                // base in decimal.
                csv += d.tag + "," + d.period + "," + d.drawTime + ",\"" + d.numbers + "\"," +
                       std::to_string(d.seedBase) + "\n";
            }
        }
        return csv;
    }

private:
    int m_port;
    std::filesystem::path m_store;
    std::unique_ptr<Process> m_process;
};

// Periods the console listed, oldest first: its history blocks (printed
// newest first) and its single new draws.
std::vector<long long> listedPeriods(const std::string& text)
{
    std::vector<long long> periods;
    // The current history block's rows, in the order they were printed.
    std::vector<long long> block;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A history row starts with two spaces and then a digit; stoll reads its leading period
        // and ignores what follows.
        if (line.rfind("  ", 0) == 0 && line.size() > 2 && std::isdigit(static_cast<unsigned char>(line[2]))) {
            block.push_back(std::stoll(line.substr(2)));
            continue;
        }
        // Any other line ends a block, which is appended reversed: rows 105, 104, 103 followed by
        // a 新开奖：106 line give 103, 104, 105, 106.
        periods.insert(periods.end(), block.rbegin(), block.rend());
        block.clear();
        if (line.rfind("新开奖：", 0) == 0) {
            periods.push_back(std::stoll(line.substr(std::string("新开奖：").size())));
        }
    }
    // A block that runs to the end of the text is flushed too.
    periods.insert(periods.end(), block.rbegin(), block.rend());
    return periods;
}

// The last plan text the console printed, with its own line ends.
std::string lastPlanText(const std::string& text)
{
    const std::string heading = "—— 冠军单双 ——\n";
    const std::string warning = "彩票有风险，投注需谨慎！";
    // The last heading is used, so the newest plan text wins when several were printed.
    const auto start = text.rfind(heading);
    if (start == std::string::npos) {
        return {};
    }
    const auto end = text.find(warning, start);
    // The result runs from just after the heading to the end of the first warning after it,
    // warning included; without a heading or a following warning it is empty.
    return end == std::string::npos ? std::string() : text.substr(start + heading.size(), end + warning.size() - start - heading.size());
}

std::string withoutCarriageReturns(std::string text)
{
    // Removes every carriage return, so text with CRLF line ends compares equal to the same text
    // with LF ones.
    std::erase(text, '\r');
    return text;
}

TEST(EndToEnd, TheLiveRecordIsTheRecordOfEveryDrawInOrder)
{
    TempDir folder;
    // A draw every 2 s, a poll at most every 6 s: most draws come while the
    // program is not looking.
    ServerProcess server(folder.path(), {"--interval", "2"});
    ASSERT_TRUE(server.answers()) << readFileBytes(folder.path() / "server.log");

    Process velmora({VELMORA_PROGRAM, "--console"}, folder.path(), folder.path() / "velmora.log",
                    {"VELMORA_SERVER_URL=" + server.url()});
    // The first plan text marks the end of start-up.
    ASSERT_TRUE(velmora.readUntil(Clock::now() + 30s, [](const std::string& text) {
        return text.find("—— 冠军单双 ——") != std::string::npos;
    })) << velmora.text() << readFileBytes(folder.path() / "velmora.log");
    // The predicate never holds, so this reads for the full 40 s, or until the console closes its
    // output.
    velmora.readUntil(Clock::now() + 40s, [](const std::string&) { return false; });
    // q on standard input quits the console, which must exit with 0.
    velmora.write("q\n");
    EXPECT_EQ(velmora.wait(10s), 0);
    // The server must be stopped before historyCsv opens its store.
    ASSERT_TRUE(server.stop().has_value());

    const std::vector<long long> periods = listedPeriods(velmora.text());
    // 50 rows of start-up history plus at least 10 periods seen while following.
    ASSERT_GE(periods.size(), 50u + 10u) << velmora.text();
    // Every period once and in order.
    for (std::size_t i = 1; i < periods.size(); ++i) {
        EXPECT_EQ(periods[i], periods[i - 1] + 1) << i;
    }
    TempDir work;
    const auto history = work.path() / "history.csv";
    // The server's draws over exactly the span the console listed become the backtest's input
    // file.
    std::ofstream(history, std::ios::binary) << server.historyCsv(periods.front(), periods.back());
    const auto backtest = work.path() / "backtest.txt";
    // Run through std::system so the shell redirects the backtest's stdout into backtest.txt.
    const std::string command = std::string(VELMORA_BACKTEST_PROGRAM) + " --window 0 " + history.string() + " > " +
                                backtest.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The console's last plan text must equal the backtest's whole output once its carriage
    // returns are removed.
    EXPECT_EQ(lastPlanText(velmora.text()), withoutCarriageReturns(readFileBytes(backtest)));
}

TEST(EndToEnd, TwoRunsWithAPauseBetweenThemLeaveEveryDrawInTheArchiveInOrder)
{
    TempDir folder;
    ServerProcess server(folder.path(), {"--interval", "1"});
    ASSERT_TRUE(server.answers()) << readFileBytes(folder.path() / "server.log");
    // One run: the start-up and the draws of a poll, then quit. The periods
    // it listed.
    const auto run = [&](const std::string& log) {
        Process velmora({VELMORA_PROGRAM, "--console"}, folder.path(), folder.path() / log,
                        {"VELMORA_SERVER_URL=" + server.url()});
        // Start-up counts as one through its history heading, so this needs at least one more new
        // draw or history block besides the plan text.
        const bool followed = velmora.readUntil(Clock::now() + 60s, [](const std::string& text) {
            return text.find("—— 冠军单双 ——") != std::string::npos
                && occurrences(text, "新开奖：") + occurrences(text, "历史开奖（") >= 2;
        });
        // q is sent before the checks, so the console is asked to quit even when the wait ran out.
        velmora.write("q\n");
        EXPECT_TRUE(followed) << velmora.text() << readFileBytes(folder.path() / log);
        EXPECT_EQ(velmora.wait(10s), 0);
        return listedPeriods(velmora.text());
    };
    const std::vector<long long> first = run("first.log");
    // 50 start-up rows plus at least one more period.
    ASSERT_GE(first.size(), 51u);
    // The pause: the server goes on drawing.
    const auto pauseEnds = Clock::now() + 30s;
    // The pause lasts until the server is at least 3 periods past the newest the first run listed,
    // or 30 s; a server that does not answer gives 0, which keeps the loop going to the time
    // limit.
    while (server.latestPeriod() < first.back() + 3 && Clock::now() < pauseEnds) {
        std::this_thread::sleep_for(100ms);
    }
    const std::vector<long long> second = run("second.log");
    ASSERT_GE(second.size(), 51u);
    // The second run must have seen those draws, so the runs are at least 3 periods apart.
    ASSERT_GE(second.back(), first.back() + 3);
    ASSERT_TRUE(server.stop().has_value());

    // The console's archive lies under the XDG_DATA_HOME that Process sets, the data folder inside
    // the test folder.
    const std::string archive = (folder.path() / "data" / "velmora" / "archive.sqlite").string();
    const ProcessResult info = runProcess(VELMORA_ARCHIVE_PROGRAM, {"--archive", archive, "info"});
    // info must name the first run's oldest period as its first and report no gaps.
    EXPECT_NE(info.out.find("\nfirst    " + std::to_string(first.front()) + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\ngaps     none\n"), std::string::npos) << info.out;
    // Every draw as the server published it, in order, the last start-up's
    // included (a draw that came just before quitting may be there too).
    const ProcessResult exported = runProcess(VELMORA_ARCHIVE_PROGRAM, {"--archive", archive, "export"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // Searching back from size-2 skips the final newline, so lastLine is the newline before the
    // last row; the period is the field after that row's first comma, e.g. a last row "x,1234,..."
    // gives 1234.
    const auto lastLine = exported.out.rfind('\n', exported.out.size() - 2);
    const long long last = std::atoll(exported.out.c_str() + exported.out.find(',', lastLine) + 1);
    // second[49] is the newest row of the second run's start-up history, which the archive must
    // hold.
    EXPECT_GE(last, second[49]);
    // The export must equal the server's own draws over the same span, byte for byte.
    EXPECT_EQ(exported.out, server.historyCsv(first.front(), last));
}

TEST(EndToEnd, WithoutADisplayTheProgramRunsOnTheTerminal)
{
    TempDir folder;
    ServerProcess server(folder.path(), {});
    ASSERT_TRUE(server.answers());
    struct Case {
        std::vector<std::string> environment;
        const char* said;
    };
    // Without --console and with no usable display, each case must fall back to the terminal, work
    // there, exit with 0, and say why on stderr, naming --console.
    const Case cases[] = {
        {{}, "未找到可用的显示"},                               // no display at all
        {{"DISPLAY=:97"}, "未找到可用的显示"},                  // a display nobody answers
        {{"QT_QPA_PLATFORM=no-such-platform"}, "窗口系统无法启动"},  // found, but the toolkit cannot start
    };
    for (const Case& c : cases) {
        std::vector<std::string> environment = c.environment;
        environment.push_back("VELMORA_SERVER_URL=" + server.url());
        // DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are left out of the inherited environment,
        // so only the case's own entry, if any, is set.
        Process velmora({VELMORA_PROGRAM}, folder.path(), folder.path() / "velmora.log", environment,
                        {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        ASSERT_TRUE(velmora.readUntil(Clock::now() + 30s, [](const std::string& text) {
            return text.find("—— 冠军单双 ——") != std::string::npos;
        })) << velmora.text() << readFileBytes(folder.path() / "velmora.log");
        velmora.write("q\n");
        EXPECT_EQ(velmora.wait(10s), 0) << c.said;
        // Each case's child truncates velmora.log, so this reads only the current case's stderr.
        const std::string errors = readFileBytes(folder.path() / "velmora.log");
        EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        EXPECT_NE(errors.find("--console"), std::string::npos) << errors;
    }
    // The server's exit code is not checked here.
    server.stop();
}

TEST(EndToEnd, TheKeyTPrintsTheChampionsMissTableOverTheNewest200Draws)
{
    TempDir folder;
    ServerProcess server(folder.path(), {});
    ASSERT_TRUE(server.answers());
    Process velmora({VELMORA_PROGRAM, "--console"}, folder.path(), folder.path() / "velmora.log",
                    {"VELMORA_SERVER_URL=" + server.url()});
    // The list of keys comes once the start-up is complete.
    ASSERT_TRUE(velmora.readUntil(Clock::now() + 30s, [](const std::string& text) {
        // Waits for the t entry of the key list.
        return text.find("t 冠军遗漏统计") != std::string::npos;
    })) << velmora.text() << readFileBytes(folder.path() / "velmora.log");

    velmora.write("t\n");
    EXPECT_TRUE(velmora.readUntil(Clock::now() + 20s, [](const std::string& text) {
        return text.find("当前遗漏最大") != std::string::npos;
    })) << velmora.text();
    // After t, the fetch message, the champion heading over 200 periods and the column header must
    // all have been printed.
    EXPECT_NE(velmora.text().find("正在获取最近200期开奖……\n"), std::string::npos) << velmora.text();
    EXPECT_NE(velmora.text().find("\n冠军  共200期  "), std::string::npos) << velmora.text();
    EXPECT_NE(velmora.text().find("\n号码  出现次数  当前遗漏   最大遗漏\n"), std::string::npos);
    velmora.write("q\n");
    EXPECT_EQ(velmora.wait(10s), 0);
    server.stop();
}

// The console's l: every plan's record over the program's archive, as
// velmora-backtest --report prints it over the draws velmora-archive exports.
TEST(EndToEnd, TheKeyLPrintsEveryPlansRecordAsTheBacktestReportsItOverTheArchive)
{
    TempDir folder;
    ServerProcess server(folder.path(), {});
    ASSERT_TRUE(server.answers());
    // Two plans are chosen, so the record holds one block per plan.
    Process velmora({VELMORA_PROGRAM, "--console", "--plan", "冠军单双", "--plan", "前2名5*5注"}, folder.path(),
                    folder.path() / "velmora.log", {"VELMORA_SERVER_URL=" + server.url()});
    ASSERT_TRUE(velmora.readUntil(Clock::now() + 30s, [](const std::string& text) {
        return text.find("l 长期战绩") != std::string::npos;
    })) << velmora.text() << readFileBytes(folder.path() / "velmora.log");

    const std::string end = "计划只是随机选择，过去的中奖不能预测以后的开奖。";
    velmora.write("l\n");
    // Done once the second plan's block and the closing sentence after it have arrived, so both
    // blocks are complete.
    ASSERT_TRUE(velmora.readUntil(Clock::now() + 20s, [&](const std::string& text) {
        const auto second = text.find("【前2名5*5注】");
        return second != std::string::npos && text.find(end, second) != std::string::npos;
    })) << velmora.text();
    velmora.write("q\n");
    EXPECT_EQ(velmora.wait(10s), 0);
    server.stop();

    // The draws the record was taken over, as its first line names them.
    const std::string& text = velmora.text();
    // The header reads 长期战绩 全部：共, a count, 期，, the first period, " 至 ", the last period, then （.
    const auto head = text.find("长期战绩 全部：共");
    ASSERT_NE(head, std::string::npos) << text;
    const auto from = text.find("期，", head) + std::string("期，").size();
    const auto to = text.find(" 至 ", from);
    const std::string firstPeriod = text.substr(from, to - from);
    // " 至 " is 5 bytes in UTF-8 (a space, the 3-byte character, a space), so the last period
    // starts 5 bytes past to and ends before （.
    const std::string lastPeriod = text.substr(to + 5, text.find("（", to) - to - 5);
    const std::string archive = (folder.path() / "data" / "velmora" / "archive.sqlite").string();
    const std::string exported = (folder.path() / "kept.csv").string();
    // Exports exactly that span of the archive to kept.csv, the file both reports are taken over.
    const ProcessResult exporting = runProcess(
        VELMORA_ARCHIVE_PROGRAM, {"--archive", archive, "export", "--from", firstPeriod, "--to", lastPeriod, exported});
    ASSERT_EQ(exporting.exitCode, 0) << exporting.err;

    // Each element is a std::string made from the list's character pointers.
    for (const std::string plan : {"冠军单双", "前2名5*5注"}) {
        const ProcessResult report =
            runProcess(VELMORA_BACKTEST_PROGRAM, {"--plan", plan, "--report", "--window", "0", exported});
        ASSERT_EQ(report.exitCode, 0) << report.err;
        // The figures are what follows the report's last blank CRLF line, with carriage returns
        // removed; the console must print them right after the plan's 【name】 line.
        std::string figures = report.out.substr(report.out.rfind("\r\n\r\n") + 4);
        std::erase(figures, '\r');
        EXPECT_NE(text.find("【" + plan + "】\n" + figures), std::string::npos) << plan << "\n" << figures << text;
    }
}

TEST(EndToEnd, TheConsoleFollowsThePlansChosenOnTheCommandLine)
{
    TempDir folder;
    ServerProcess server(folder.path(), {});
    ASSERT_TRUE(server.answers()) << readFileBytes(folder.path() / "server.log");

    Process velmora({VELMORA_PROGRAM, "--console", "--plan", "冠亚和值大小", "--plan", "前2名5*5注"}, folder.path(),
                    folder.path() / "velmora.log", {"VELMORA_SERVER_URL=" + server.url()});
    ASSERT_TRUE(velmora.readUntil(Clock::now() + 30s, [](const std::string& text) {
        // 命令： marks that start-up has finished.
        return text.find("—— 冠亚和值大小 ——\n") != std::string::npos
            && text.find("—— 前2名5*5注 ——\n") != std::string::npos && text.find("命令：") != std::string::npos;
    })) << velmora.text() << readFileBytes(folder.path() / "velmora.log");
    // The 冠军单双 plan, which the console shows when no plan is named, must be absent.
    EXPECT_EQ(velmora.text().find("—— 冠军单双 ——"), std::string::npos) << velmora.text();
    // Each plan's figures against chance follow its text.
    const std::string& text = velmora.text();
    const auto sums = text.find("—— 冠亚和值大小 ——\n");
    // The figures start at the first 已结束 after a blank line following the first plan's warning;
    // they must come before the second plan's heading, so they belong to the first plan.
    const auto figures = text.find("\n\n已结束", text.find("彩票有风险，投注需谨慎！", sums));
    ASSERT_NE(figures, std::string::npos) << text;
    EXPECT_LT(figures, text.find("—— 前2名5*5注 ——\n", sums)) << text;
    EXPECT_NE(text.find("随机中奖率", figures), std::string::npos) << text;
    // The key list must offer c2 for the second plan.
    EXPECT_NE(velmora.text().find("c2 复制第二个"), std::string::npos) << velmora.text();
    velmora.write("q\n");
    EXPECT_EQ(velmora.wait(10s), 0);
    server.stop();
}

TEST(EndToEnd, SettingsGoToTheUsersFolderAndAPlaceThatCannotBeWrittenIsToldOnce)
{
    TempDir folder;
    ServerProcess server(folder.path(), {});
    ASSERT_TRUE(server.answers());
    // Each start passes its own XDG_CONFIG_HOME as an extra entry, placed before the one Process
    // sets in the test folder; it waits for 命令： and returns the Process in a unique_ptr so it can
    // be replaced.
    const auto start = [&](const std::string& configHome) {
        auto velmora = std::make_unique<Process>(
            std::vector<std::string>{VELMORA_PROGRAM, "--console"}, folder.path(), folder.path() / "velmora.log",
            std::vector<std::string>{"VELMORA_SERVER_URL=" + server.url(), "XDG_CONFIG_HOME=" + configHome});
        EXPECT_TRUE(velmora->readUntil(Clock::now() + 30s, [](const std::string& text) {
            return text.find("命令：") != std::string::npos;
        })) << velmora->text() << readFileBytes(folder.path() / "velmora.log");
        return velmora;
    };

    // A fresh user: the file is made in the user's folder, none in the working folder.
    auto velmora = start((folder.path() / "home-config").string());
    // Choosing 2 must save "=2" in the settings file.
    velmora->write("2\n");
    velmora->write("q\n");
    EXPECT_EQ(velmora->wait(10s), 0);
    const auto usersFile = folder.path() / "home-config" / "velmora" / utf8Path("配置.ini");
    EXPECT_NE(readFileBytes(usersFile).find("=2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / utf8Path("配置.ini")));

    // A place that cannot be written: said once, naming the file, and the
    // choice holds for the run.
    writeFileBytes(folder.path() / "not-a-folder", "x");
    // Assigning destroys the first Process, which has already exited and so is not killed.
    velmora = start((folder.path() / "not-a-folder").string());
    velmora->write("1\n");
    // Two choices in one run, yet the message must come once and name the velmora folder under the
    // given path.
    velmora->write("3\n");
    EXPECT_TRUE(velmora->readUntil(Clock::now() + 10s, [](const std::string& text) {
        return text.find("设置无法保存到 ") != std::string::npos;
    })) << velmora->text();
    velmora->write("q\n");
    EXPECT_EQ(velmora->wait(10s), 0);
    EXPECT_EQ(occurrences(velmora->text(), "设置无法保存到 "), 1u) << velmora->text();
    EXPECT_NE(velmora->text().find((folder.path() / "not-a-folder" / "velmora").string()), std::string::npos);
    server.stop();
}

TEST(EndToEnd, OptionsTheProgramDoesNotKnowAreRefused)
{
    TempDir folder;
    // No server is needed: an unknown option or plan name must end the run with 2 and its message
    // on stderr, and help must end with 0.
    Process bogus({VELMORA_PROGRAM, "--bogus"}, folder.path(), folder.path() / "bogus.log");
    // The exit is awaited before the log is read, so stderr is complete.
    EXPECT_EQ(bogus.wait(10s), 2);
    const std::string errors = readFileBytes(folder.path() / "bogus.log");
    EXPECT_NE(errors.find("unknown option: --bogus"), std::string::npos) << errors;
    EXPECT_NE(errors.find("usage: velmora"), std::string::npos) << errors;

    Process plan({VELMORA_PROGRAM, "--console", "--plan", "冠军五胆"}, folder.path(), folder.path() / "plan.log");
    EXPECT_EQ(plan.wait(10s), 2);
    const std::string planErrors = readFileBytes(folder.path() / "plan.log");
    EXPECT_NE(planErrors.find("unknown plan name: 冠军五胆"), std::string::npos) << planErrors;
    EXPECT_NE(planErrors.find("可用的计划名称："), std::string::npos) << planErrors;

    Process help({VELMORA_PROGRAM, "--help"}, folder.path(), folder.path() / "help.log");
    // Help goes to stdout, which must mention --verbose.
    ASSERT_TRUE(help.readUntil(Clock::now() + 10s, [](const std::string& text) {
        return text.find("--verbose") != std::string::npos;
    }));
    EXPECT_EQ(help.wait(10s), 0);
}

}  // namespace
}  // namespace velmora::testing
