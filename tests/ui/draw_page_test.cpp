#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <string>

#include "drawserver/pages/advert_page.h"
#include "drawserver/draw_server.h"
#include "drawserver/draws/draw_snapshot.h"
#include "shell/ui/window/navigation_guard.h"
#include "shell/ui/window/web_pane.h"
#include "support/fake_clock.h"
#include "support/loopback_draw_server.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

using drawserver::DrawServer;

// The server's draw page in the real web engine, refreshing itself from the
// real server while the test moves the server's clock. The server's clock is
// years behind the page's, so the page finds the next draw due and asks every
// five seconds.
class DrawPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        options = velmora::testing::loopbackServerOptions(dir.filePath(QStringLiteral("draws.sqlite")).toStdString(), 300);
        startServer();
        options.port = server->port();

        view = makeView();
        view->resize(259, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        bool loaded = false;
        QObject::connect(view->page(), &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
        load(QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(server->port()) + "/advert")));
        ASSERT_TRUE(testing::waitUntil([&] { return loaded; }, 20000)) << "the page never loaded";
    }

    virtual std::unique_ptr<QWebEngineView> makeView() { return std::make_unique<QWebEngineView>(); }
    virtual void load(const QUrl& url) { view->load(url); }

    void startServer()
    {
        server = std::make_unique<DrawServer>(options, clock, log);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
    }

    void TearDown() override
    {
        if (server)
            server->stop();
    }

    // Runs a script in the page and waits for its value.
    QString evaluate(const char* script)
    {
        QString result;
        bool done = false;
        view->page()->runJavaScript(QString::fromUtf8(script), [&](const QVariant& value) {
            result = value.toString();
            done = true;
        });
        EXPECT_TRUE(testing::waitUntil([&] { return done; }, 10000)) << script;
        return result;
    }

    // What a reader sees: the latest period's text, the body's period, the
    // listed periods and the latest draw's cars.
    QString shown()
    {
        return evaluate(R"((function () {
            var period = document.getElementById("latest-period"), cars = document.getElementById("latest-cars");
            var items = [].map.call(document.querySelectorAll("#recent li"), function (li) {
                return li.getAttribute("data-period");
            });
            return [period ? period.textContent : "", document.body.getAttribute("data-period"), items.join(","),
                    cars ? cars.textContent : ""].join("|");
        })())");
    }

    // The same, as the server's newest draws say it should be.
    QString expected()
    {
        const auto snapshot = server->draws().snapshot();
        QString items;
        for (int i = 0; i < drawserver::kAdvertDraws && i < int(snapshot->newest.size()); ++i)
            items += (i ? "," : "") + QString::fromStdString(snapshot->newest[std::size_t(i)].period);
        const QString latest = QString::fromStdString(snapshot->latestPeriod);
        QString cars = QString::fromStdString(snapshot->newest.front().numbers);
        cars.remove(QLatin1Char(','));
        return QStringLiteral("第 %1 期|%1|%2|%3").arg(latest, items, cars);
    }

    void publishDraws(int count)
    {
        const std::string before = server->draws().snapshot()->latestPeriod;
        clock.now += 300 * count;
        server->checkScheduleNow();
        ASSERT_EQ(std::stoll(server->draws().snapshot()->latestPeriod), std::stoll(before) + count);
    }

    QTemporaryDir dir;
    velmora::testing::FakeClock clock{1700000110};
    velmora::testing::QuietServerLog log;
    drawserver::ServerOptions options;
    std::unique_ptr<DrawServer> server;
    std::unique_ptr<QWebEngineView> view;
};

TEST_F(DrawPageTest, NewDrawsChangeOnlyTheNodesTheyChange)
{
    ASSERT_EQ(shown(), expected());
    const QString oldTop = shown().section(QLatin1Char('|'), 1, 1);
    evaluate(R"(document.querySelectorAll("#recent li").forEach(function (li) { li.kept = true; });
                document.getElementById("latest-cars").kept = true; "")");

    publishDraws(2);
    ASSERT_TRUE(testing::waitUntil([&] { return shown() == expected(); }, 30000)) << shown().toStdString();
    // Two new items on top, the rest the same nodes moved down, the oldest
    // two gone; the latest card's cars kept their nodes.
    EXPECT_EQ(evaluate(R"([].map.call(document.querySelectorAll("#recent li"), function (li) {
                return li.kept ? "k" : "n"; }).join(""))"),
              QStringLiteral("nn") + QString(drawserver::kAdvertDraws - 2, QLatin1Char('k')));
    EXPECT_EQ(evaluate(R"(document.querySelectorAll("#recent li")[2].getAttribute("data-period"))"), oldTop);
    EXPECT_EQ(evaluate(R"(String(document.getElementById("latest-cars").kept === true))"), QStringLiteral("true"));
    EXPECT_EQ(evaluate(R"(document.getElementById("next-draw").textContent)").section(QLatin1Char(' '), 1, 1),
              QString::fromStdString(server->draws().snapshot()->next.period));
}

TEST_F(DrawPageTest, APageThatLostItsShapeIsReplacedWhole)
{
    evaluate(R"(document.getElementById("recent").parentNode.remove(); "")");
    publishDraws(1);
    ASSERT_TRUE(testing::waitUntil([&] { return shown() == expected(); }, 30000)) << shown().toStdString();
}

// The page in the program's pane: it asks the server only when the window
// says it shows a new draw, and then until it has what the server has.
class DrawPageInPaneTest : public DrawPageTest {
protected:
    std::unique_ptr<QWebEngineView> makeView() override { return std::make_unique<WebPane>(guard, nullptr); }
    void load(const QUrl& url) override { pane().loadApproved(url); }

    WebPane& pane() { return static_cast<WebPane&>(*view); }

    NavigationGuard guard;
};

TEST_F(DrawPageInPaneTest, TheWindowsWordBringsTheNewDraws)
{
    ASSERT_TRUE(testing::waitUntil([&] { return pane().pageState() == WebPane::PageState::Shown; }));
    ASSERT_EQ(shown(), expected());
    publishDraws(2);
    pane().newDrawShown();
    EXPECT_TRUE(testing::waitUntil([&] { return shown() == expected(); }, 30000)) << shown().toStdString();
}

TEST_F(DrawPageInPaneTest, AnAnswerThatFailsLeavesThePageAndIsAskedForAgain)
{
    ASSERT_TRUE(testing::waitUntil([&] { return pane().pageState() == WebPane::PageState::Shown; }));
    const QString before = shown();
    // The page's requests that have ended, whatever their outcome.
    evaluate(R"(window.ended = 0; var plainFetch = window.fetch;
                window.fetch = function () {
                    return plainFetch.apply(this, arguments).finally(function () { window.ended++; });
                }; "")");
    // Gone as a stopped process is: its connections closed.
    server->stop();
    server.reset();
    clock.now += 300;
    pane().newDrawShown();
    ASSERT_TRUE(testing::waitUntil([&] { return evaluate("String(window.ended)") != "0"; }, 10000));
    EXPECT_EQ(shown(), before);

    startServer();
    ASSERT_NE(shown(), expected());
    EXPECT_TRUE(testing::waitUntil([&] { return shown() == expected(); }, 30000)) << shown().toStdString();
}

}  // namespace
}  // namespace velmora::ui
