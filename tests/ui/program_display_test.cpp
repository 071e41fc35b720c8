// The window program as a user starts it, on an X server of its own (Xvfb),
// watched through the X server's own events by the client bench's probe
// (bench/client/map_probe): its main window is created and mapped once, no
// window of it is destroyed and made again, and a close request ends it,
// with a fast server, a slow one and one whose page fails to load.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drawserver/draw_server.h"
#include "base/clock.h"
#include "support/loopback_draw_server.h"
#include "support/tcp_relay.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

// Checks `done` every 20 ms until it holds or the time is up.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// An X server of the test's own, for the whole suite.
class XvfbDisplay {
public:
    // Empty with the reason in `why` when there is none.
    std::string start(std::string& why)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            why = "no pipe";
            return {};
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipeFds[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(pipeFds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::string number;
        pollfd readable{pipeFds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&readable, 1, 20000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipeFds[0]);
        if (number.empty()) {
            why = "Xvfb did not start (scripts/install-deps.sh installs it)";
            return {};
        }
        return ":" + number;
    }

    ~XvfbDisplay()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

// What the probe wrote: "key values..." lines, the last of each key.
std::map<std::string, std::vector<double>> readProbe(const std::filesystem::path& file)
{
    std::map<std::string, std::vector<double>> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::vector<double> values;
        double value = 0;
        while (words >> value)
            values.push_back(value);
        lines[key] = values;
    }
    return lines;
}

struct Scenario {
    const char* name;
    std::chrono::milliseconds delay;  // each request held back this long
    const char* refused;              // requests beginning so are refused
    bool closeAtMap;                  // close the main window as soon as it is mapped
    const char* drawing = "";         // QT_QUICK_BACKEND, when the pane should not draw in software
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class ProgramOnDisplayTest : public ::testing::TestWithParam<Scenario> {
protected:
    static void SetUpTestSuite()
    {
        s_xvfb = std::make_unique<XvfbDisplay>();
        s_display = s_xvfb->start(s_whyNoDisplay);
    }
    static void TearDownTestSuite() { s_xvfb.reset(); }

    void SetUp() override
    {
        if (s_display.empty())
            GTEST_SKIP() << s_whyNoDisplay;
        // No draw falls while the program runs.
        const auto options = testing::loopbackServerOptions(folder.path() / "draws.sqlite", 86400);
        server = std::make_unique<drawserver::DrawServer>(options, serverClock, log);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        relay = std::make_unique<testing::TcpRelay>(
            testing::TcpRelay::Options{server->port(), GetParam().delay, GetParam().refused});
    }

    void TearDown() override
    {
        if (program > 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
        relay.reset();
        if (server)
            server->stop();
    }

    // Starts the program through the probe, as a user would start it.
    void launch()
    {
        const std::filesystem::path home = folder.path() / "home";
        const std::filesystem::path runtime = folder.path() / "runtime";
        const std::filesystem::path work = folder.path() / "work";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        const char* path = std::getenv("PATH");
        std::vector<std::string> environment = {
            "DISPLAY=" + s_display,
            "HOME=" + home.string(),
            "XDG_RUNTIME_DIR=" + runtime.string(),
            "PATH=" + std::string(path ? path : "/usr/bin:/bin"),
            "LANG=C.UTF-8",
            "QT_QPA_PLATFORM=xcb",
            "VELMORA_SERVER_URL=" + relay->url(),
        };
        if (*GetParam().drawing)
            environment.push_back("QT_QUICK_BACKEND=" + std::string(GetParam().drawing));
        std::vector<std::string> arguments = {VELMORA_MAP_PROBE, "--size", "1049x782", "--out", probeFile.string(),
                                              "--timeout", "90", "--close", GetParam().closeAtMap ? "map" : "signal",
                                              "--", VELMORA_PROGRAM};
        program = ::fork();
        if (program == 0) {
            if (::chdir(work.c_str()) != 0)
                ::_exit(126);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (std::string& variable : environment)
                envp.push_back(variable.data());
            envp.push_back(nullptr);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }

    bool probeSays(const char* key) { return readProbe(probeFile).count(key) != 0; }
    bool probeFailed() { return probeSays("timeout") || probeSays("gone") || probeSays("exec-failed"); }

    // The program's exit status once it has ended, within the limit.
    bool ended(std::chrono::milliseconds limit, int& status)
    {
        const bool gone = waitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, limit);
        if (gone)
            program = -1;
        return gone;
    }

    static std::unique_ptr<XvfbDisplay> s_xvfb;
    static std::string s_display;
    static std::string s_whyNoDisplay;

    testing::TempDir folder;
    std::filesystem::path probeFile = folder.path() / "probe";
    const velmora::Clock& serverClock = systemClock();
    testing::QuietServerLog log;
    std::unique_ptr<drawserver::DrawServer> server;
    std::unique_ptr<testing::TcpRelay> relay;
    pid_t program = -1;
};

std::unique_ptr<XvfbDisplay> ProgramOnDisplayTest::s_xvfb;
std::string ProgramOnDisplayTest::s_display;
std::string ProgramOnDisplayTest::s_whyNoDisplay;

// What the bench measures (bench/client/measure.sh) is under 300 ms; this
// only catches a close that hangs or waits for seconds.
constexpr double kCloseLimitMs = 3000;

TEST_P(ProgramOnDisplayTest, TheMainWindowIsMappedOnceAndAClosedWindowEndsTheProgram)
{
    launch();
    if (!GetParam().closeAtMap) {
        ASSERT_TRUE(waitFor([&] { return probeSays("target") || probeFailed(); }, std::chrono::seconds(90)));
        ASSERT_FALSE(probeFailed()) << "the main window was never mapped";
        // The pane has asked for its page (and, where it fails, been
        // refused), so the page's part in the window's life is under watch.
        ASSERT_TRUE(waitFor([&] { return relay->seen("GET /advert HTTP") > 0; }, std::chrono::seconds(60)))
            << "the pane never asked for its page";
        if (*GetParam().refused) {
            ASSERT_TRUE(waitFor([&] { return relay->refused() > 0; }, std::chrono::seconds(10)));
        }
        const auto watcher = readProbe(probeFile)["watcher"];
        ASSERT_EQ(watcher.size(), 1u);
        ::kill(static_cast<pid_t>(watcher[0]), SIGUSR1);
    }
    int status = 0;
    ASSERT_TRUE(ended(std::chrono::seconds(30), status)) << "the program did not end after the close";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    // The probe's watcher writes its summary once it sees the program gone,
    // which may be just after the program's parent (this test) sees it.
    ASSERT_TRUE(waitFor([&] { return probeSays("lifetime") || probeSays("gone"); }, std::chrono::seconds(10)))
        << "the probe wrote no summary";
    auto report = readProbe(probeFile);
    ASSERT_EQ(report["lifetime"].size(), 2u) << "the probe saw no close";
    EXPECT_EQ(report["lifetime"][0], 1) << "times the main window was mapped";
    EXPECT_EQ(report["lifetime"][1], 0) << "windows destroyed and made again";
    ASSERT_EQ(report["close"].size(), 2u);
    EXPECT_LT(report["close"][1], kCloseLimitMs) << "ms from the close request to the program's end";
}

INSTANTIATE_TEST_SUITE_P(Servers, ProgramOnDisplayTest,
                         ::testing::Values(Scenario{"FastServer", std::chrono::milliseconds(0), "", false},
                                           Scenario{"SlowServer", std::chrono::milliseconds(600), "", false},
                                           Scenario{"PageFails", std::chrono::milliseconds(0), "GET /advert HTTP", false},
                                           Scenario{"ClosedAtItsMap", std::chrono::milliseconds(0), "", true},
                                           // The engine's own OpenGL drawing in the pane.
                                           Scenario{"PaneDrawnByOpenGL", std::chrono::milliseconds(0), "", false, "rhi"}),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
