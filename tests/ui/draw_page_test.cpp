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
#include "drawserver/log_sink.h"
#include "support/fake_clock.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

using drawserver::DrawServer;

class QuietLog final : public drawserver::LogSink {
public:
    void write(std::string_view) override {}
};

// The server's draw page in the real web engine, refreshing itself from the
// real server while the test moves the server's clock. The server's clock is
// years behind the page's, so the page finds the next draw due and asks every
// five seconds.
class DrawPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        drawserver::ServerOptions options;
        options.listenAddress = "127.0.0.1";
        options.port = 0;
        options.dbPath = dir.filePath(QStringLiteral("draws.sqlite")).toStdString();
        options.intervalSeconds = 300;
        options.threads = 1;
        options.scheduleCheck = std::chrono::milliseconds(5);
        server = std::make_unique<DrawServer>(options, clock, log);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;

        view.resize(259, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        bool loaded = false;
        QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
        view.load(QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(server->port()) + "/advert")));
        ASSERT_TRUE(testing::waitUntil([&] { return loaded; }, 20000)) << "the page never loaded";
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
        view.page()->runJavaScript(QString::fromUtf8(script), [&](const QVariant& value) {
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
    // Just after a draw of the 300-second schedule.
    velmora::testing::FakeClock clock{1700000110};
    QuietLog log;
    std::unique_ptr<DrawServer> server;
    QWebEngineView view;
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

}  // namespace
}  // namespace velmora::ui
