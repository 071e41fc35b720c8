// The whole program with its windows (offscreen) while the server hangs:
// every scenario runs in a child process of its own, since the web engine
// starts once per process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "server/http_transport.h"
#include "server/server_client.h"
#include "base/clock.h"
#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/frontend.h"
#include "shell/native_platform.h"
#include "shell/ui/desktop/windowed_app.h"
#include "program_environment.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// Accepts connections and reads what comes, but never answers.
class HangingServer {
public:
    HangingServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at zero so the system picks a free one, which getsockname then reads
        // back into m_port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 8);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        // Connections are handled one at a time: each is drained until the client closes it or
        // recv fails, and nothing is ever written back, so a request waits until the client
        // cancels or times out.
        m_thread = std::thread([this] {
            for (;;) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                // accept fails once the destructor has shut down and closed the listening socket,
                // which ends the thread's loop.
                if (client < 0) {
                    return;
                }
                char chunk[4096];
                while (::recv(client, chunk, sizeof chunk, 0) > 0) {
                    // Counts received chunks, not whole requests; requested() only asks whether
                    // any bytes arrived.
                    m_requests = m_requests + 1;
                }
                ::close(client);
            }
        });
    }
    ~HangingServer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        // Detached rather than joined, since the thread may still be blocked in recv on a
        // connection the program left open.
        m_thread.detach();  // the process ends right after
    }

    std::string url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // True once the program's request has reached the server, that is, once the program is waiting
    // on it.
    bool requested() const { return m_requests > 0; }

private:
    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// Answers the start-up at once, then hangs in the latest-period GET of the
// first poll, a real request to a server that never answers.
class AnswersThenHangs : public ServerAccess {
public:
    explicit AnswersThenHangs(std::string hangingUrl)
        : m_hangingUrl(std::move(hangingUrl))
        , m_transport(makeCurlTransport())
    {
    }
    Result<AppInfo> connect(const std::string&, std::int32_t) override
    {
        return AppInfo{"", "", "about:blank", "1.15", ""};
    }
    Result<LatestDraws> queryNewestDraw() override
    {
        // The coming draw is long due, so the first tick polls.
        return LatestDraws{DrawRecord{"PK10", "1050", "2024-01-01 10:00:00", "03,01,02,04,05,06,07,08,09,10", 77},
                           DrawRecord{"PK10", "1051", "2024-01-01 10:05:00", "", 0}};
    }
    // Goes through a real curl transport, so this call blocks until the transport gives up or
    // cancelAll() stops it.
    Result<std::string> queryLatestPeriod() override { return m_transport->get(m_hangingUrl); }
    // Newest first from 1050, alternating between two orders of the ten cars so that neighbouring
    // draws differ; even i gives "02,01,…".
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override
    {
        std::vector<DrawRecord> history;
        for (int i = 0; i < count; ++i) {
            history.push_back(DrawRecord{"PK10", std::to_string(1050 - i), "2024-01-01 10:00:00",
                                         i % 2 ? "01,02,03,04,05,06,07,08,09,10" : "02,01,03,04,05,06,07,08,09,10",
                                         1000 + i});
        }
        return history;
    }
    // Forwards cancellation to the transport that holds the hanging GET.
    void cancelAll() override { m_transport->cancelAll(); }

private:
    std::string m_hangingUrl;
    std::unique_ptr<HttpTransport> m_transport;
};

QWidget* visibleWindow(const char* objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QString::fromUtf8(objectName) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Runs `step` every 10 ms on the program's event loop until it returns true.
void every10ms(std::function<bool()> step)
{
    // Parented to qApp so it lives with the event loop; it uses deleteLater, not delete, because
    // the timer's own timeout is still being delivered when step returns true.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        if (step())
            timer->deleteLater();
    });
    timer->start(10);
}

// Times the shutdown: sinceClose starts at the scenario's close, and untilLoopEnded stays -1 until
// aboutToQuit records the milliseconds since then.
struct Timings {
    QElapsedTimer sinceClose;
    qint64 untilLoopEnded = -1;
};

// The program over the server access; scenario() sets up what happens once
// it runs. Exits the child process: 0 when the close was handled within
// 100 ms and the program ended within 2 s of it.
[[noreturn]] void runProgram(std::function<std::unique_ptr<ServerAccess>()> makeServer,
                             const std::function<void(Timings&)>& scenario)
{
    testing::TempDir folder;
    NativeProcessLauncher launcher;
    const Clock& clock = systemClock();
    Timings timings;
    char name[] = "program_window_tests";
    char* argv[] = {name, nullptr};
    ui::WindowedOptions options;
    options.verbose = true;
    const int code = ui::runWindowed(1, argv, options, [&](ui::WindowParts& parts) {
        AppEnvironment environment = testing::programEnvironment(folder.path(), makeServer);
        const Frontend frontend{parts.view(),      parts.splash(), parts.dialogs(), parts.clipboard(),
                                parts.urlOpener(), launcher,       clock,           parts.uiThread()};
        auto application = std::make_shared<Application>(frontend, std::move(environment));
        parts.attach(application);
        // Captures timings by reference; they live in runProgram's frame, which outlasts the loop.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [&timings] {
            timings.untilLoopEnded = timings.sinceClose.elapsed();
        });
        application->start();
        scenario(timings);
    });
    // The total also covers whatever runs after the loop until runWindowed returns; it is -1 if no
    // close was ever timed.
    const qint64 total = timings.sinceClose.isValid() ? timings.sinceClose.elapsed() : -1;
    std::fprintf(stderr, "exit %d, loop ended %lld ms and program %lld ms after the close\n", code,
                 static_cast<long long>(timings.untilLoopEnded), static_cast<long long>(total));
    std::fflush(stderr);
    // For example, a loop that ends 40 ms and a program that ends 1500 ms after the close pass; a
    // loop that ends at 150 ms, or a program that takes 2500 ms, exits with 1.
    const bool prompt = code == 0 && timings.untilLoopEnded >= 0 && timings.untilLoopEnded <= 100 && total <= 2000;
    std::_Exit(prompt ? 0 : 1);
}

class ProgramWindowTest : public ::testing::Test {
protected:
    // Each EXPECT_EXIT then re-executes the test binary, so every scenario gets a process of its
    // own.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProgramWindowTest, ClosingTheSplashWhileConnectHangsEndsTheProgramAtOnce)
{
    EXPECT_EXIT(
        {
            HangingServer server;
            runProgram(
                [&server] {
                    // The real client against a server that takes the handshake and never answers.
                    struct AtServer : ServerClient {
                        explicit AtServer(std::string u) : ServerClient(makeCurlTransport()), url(std::move(u)) {}
                        Result<AppInfo> connect(const std::string&, std::int32_t number) override
                        {
                            return ServerClient::connect(url, number);
                        }
                        std::string url;
                    };
                    return std::make_unique<AtServer>(server.url("/appinit.php"));
                },
                [&server](Timings& timings) {
                    every10ms([&server, &timings] {
                        QWidget* splash = visibleWindow("启动窗口");
                        // Waits for both the splash and a received request, so the close lands
                        // while connect is blocked in the transport.
                        if (!splash || !server.requested())
                            return false;
                        // The clock starts just before the close; runProgram measures both the
                        // loop's end and the program's end against it.
                        timings.sinceClose.start();
                        splash->close();
                        return true;
                    });
                });
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProgramWindowTest, TheWindowAnswersAndClosesAtOnceWhileAPollHangs)
{
    EXPECT_EXIT(
        {
            HangingServer server;
            runProgram([&server] { return std::make_unique<AnswersThenHangs>(server.url("/newphase")); },
                       [&server](Timings& timings) {
                           every10ms([&server, &timings] {
                               QWidget* window = visibleWindow("主窗口");
                               // Waiting for a request makes sure the poll's GET is in flight
                               // before the window is used.
                               if (!window || !server.requested())
                                   return false;
                               // Copy and minimise answer at once.
                               auto* copy = window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_复制"));
                               QElapsedTimer answered;
                               answered.start();
                               // Clearing first means that text in the clipboard afterwards can
                               // only come from this click.
                               QApplication::clipboard()->clear();
                               copy->click();
                               // An empty clipboard and a copy slower than 100 ms both exit with
                               // code 3, apart from runProgram's 1.
                               if (QApplication::clipboard()->text().isEmpty() || answered.elapsed() > 100) {
                                   std::fprintf(stderr, "copy took %lld ms\n",
                                                static_cast<long long>(answered.elapsed()));
                                   std::_Exit(3);
                               }
                               // The second title button must leave the window minimised, checked
                               // right after the click; otherwise the child exits with 4.
                               window->findChild<QAbstractButton*>(QStringLiteral("图形按钮2"))->click();
                               if (!window->isMinimized()) {
                                   std::fprintf(stderr, "not minimised\n");
                                   std::_Exit(4);
                               }
                               timings.sinceClose.start();
                               // The first title button is the close the timings measure;
                               // returning true ends the polling.
                               window->findChild<QAbstractButton*>(QStringLiteral("图形按钮1"))->click();
                               return true;
                           });
                       });
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmora
