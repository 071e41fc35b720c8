/*
 * Runs the main window's web pane against the real web engine, loading pages written into a
 * temporary directory. Each navigation is reported to onWebNavigation of RecordingWindowEvents,
 * which lets it proceed only until startupComplete is set; the tests check which navigations are
 * reported, which go ahead, and how the pane reloads a page that failed or whose render process
 * was killed. A loadFinished hook counts loads and keeps the last result, and helpers poll the
 * event loop with long timeouts because the engine renders in other processes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <signal.h>

#include <algorithm>

#include "shell/ui/window/main_window.h"
#include "shell/ui/window/web_pane.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

// The real web engine on the offscreen platform, with pages from files.
class WebPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test pages are written into this directory, so it must exist.
        ASSERT_TRUE(pages.isValid());
        // The advert page has one same-window link to next.html and one target=_blank link to an
        // address under the reserved .invalid domain, which never resolves.
        writePage("advert.html", R"(<html><body><h1>广告</h1>
<a id="next" href="next.html">下一页</a>
<a id="away" href="http://example.invalid/promo" target="_blank">新窗口</a></body></html>)");
        writePage("next.html", "<html><body>next</body></html>");
        advert = QUrl::fromLocalFile(pages.filePath(QStringLiteral("advert.html")));
        next = QUrl::fromLocalFile(pages.filePath(QStringLiteral("next.html")));

        window.setEvents(&events);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Hooked on the pane's page once the window is shown, so every load from here on is
        // counted.
        QObject::connect(window.webPane().page(), &QWebEnginePage::loadFinished, [this](bool ok) {
            ++loads;
            lastLoadOk = ok;
        });
    }

    void writePage(const char* name, const char* html)
    {
        QFile file(pages.filePath(QString::fromUtf8(name)));
        // An ASSERT inside a void helper only returns from the helper; the calling test carries
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }

    void openAdvert()
    {
        window.openWebPage(advert.toString().toStdString());
        // Long timeout because the engine loads in another process; fails the test if the page
        // never finishes.
        ASSERT_TRUE(testing::waitUntil([&] { return loads > 0; }, 20000)) << "the page never loaded";
        ASSERT_TRUE(lastLoadOk);
        ASSERT_EQ(currentUrl(), advert);
    }

    void runScript(const char* script) { window.webPane().page()->runJavaScript(QString::fromUtf8(script)); }

    bool wasReported(const QUrl& url) const
    {
        // Encoded to the same text form as the reported URLs, so a match is exact string equality.
        const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
        return std::find(events.navigations.begin(), events.navigations.end(), text) != events.navigations.end();
    }

    QUrl currentUrl() { return window.webPane().page()->url(); }

    // A script's value; scripts run in the order they were given.
    QString evaluate(const char* script)
    {
        QString result;
        bool done = false;
        // The callback runs later on the event loop, so the helper waits for done, up to ten
        // seconds; on a timeout it returns an empty string.
        window.webPane().page()->runJavaScript(QString::fromUtf8(script), [&](const QVariant& value) {
            result = value.toString();
            done = true;
        });
        EXPECT_TRUE(testing::waitUntil([&] { return done; }, 10000)) << script;
        return result;
    }

    bool shown() { return window.webPane().pageState() == WebPane::PageState::Shown; }

    QTemporaryDir pages;
    QUrl advert;
    QUrl next;
    testing::RecordingWindowEvents events;
    // Declared after events, so it is destroyed first, while the events it reports to still exist.
    MainWindow window;
    int loads = 0;
    bool lastLoadOk = false;
};

TEST_F(WebPaneTest, BeforeStartUpEndsNavigationsProceed)
{
    openAdvert();
    // Before start-up ends a navigation is both reported and allowed, so the link click reaches
    // next.html.
    EXPECT_TRUE(wasReported(advert));

    runScript("document.getElementById('next').click();");
    EXPECT_TRUE(testing::waitUntil([&] { return currentUrl() == next; }, 20000));
    EXPECT_TRUE(wasReported(next));
}

TEST_F(WebPaneTest, OwnPageLoadsEvenWhenTheEngineConfirmsItAfterStartUp)
{
    // startupComplete is set just after the request, before the load lands; the load still
    // succeeds and only that one navigation is reported.
    window.openWebPage(advert.toString().toStdString());
    // Start-up ends before the engine gets round to the load.
    events.startupComplete = true;
    ASSERT_TRUE(testing::waitUntil([&] { return loads > 0; }, 20000));
    EXPECT_TRUE(lastLoadOk);
    EXPECT_EQ(currentUrl(), advert);
    EXPECT_EQ(events.navigations.size(), 1u);
}

TEST_F(WebPaneTest, APageOpenedBeforeThePaneIsMadeLoadsInItOnceTheWindowIsShown)
{
    testing::RecordingWindowEvents earlyEvents;
    MainWindow early;
    early.setEvents(&earlyEvents);
    early.openWebPage(advert.toString().toStdString());
    // The pane is only made once the window is shown, so the request must be held until then.
    EXPECT_EQ(early.findChild<WebPane*>(), nullptr);
    // Start-up ends before the window is first painted and the pane made.
    earlyEvents.startupComplete = true;
    early.show();
    ASSERT_TRUE(testing::waitUntil([&] { return early.findChild<WebPane*>() != nullptr; }));
    EXPECT_TRUE(testing::waitUntil([&] { return early.webPane().page()->url() == advert; }, 20000));
    EXPECT_EQ(earlyEvents.navigations.size(), 1u);
}

TEST_F(WebPaneTest, AfterStartUpNavigationsAreReportedAndCancelled)
{
    openAdvert();
    // From here navigations are refused; the log is cleared to hold only what follows.
    events.startupComplete = true;
    events.navigations.clear();

    // Four kinds of navigation follow, a link, a script assignment, a new-window link and
    // window.open; each must be reported.
    runScript("document.getElementById('next').click();");
    EXPECT_TRUE(testing::waitUntil([&] { return wasReported(next); }, 20000)) << "link click not reported";

    runScript("location.href = 'http://example.invalid/redirected';");
    EXPECT_TRUE(testing::waitUntil([&] { return wasReported(QUrl("http://example.invalid/redirected")); }, 20000))
        << "script navigation not reported";

    runScript("document.getElementById('away').click();");
    EXPECT_TRUE(testing::waitUntil([&] { return wasReported(QUrl("http://example.invalid/promo")); }, 20000))
        << "new-window link not reported";

    runScript("window.open('http://example.invalid/popup');");
    EXPECT_TRUE(testing::waitUntil([&] { return wasReported(QUrl("http://example.invalid/popup")); }, 20000))
        << "window.open not reported";

    // Give a wrongly accepted navigation time to land before looking.
    testing::waitUntil([] { return false; }, 500);
    // After all four, the page is still the advert.
    EXPECT_EQ(currentUrl(), advert);
}

TEST_F(WebPaneTest, TheShownPageHearsOfEachNewDrawTheWindowShows)
{
    // The page counts calls to velmoraPane.newDraw, if the pane provides that object.
    writePage("draws.html", R"(<html><head><script>
window.told = 0;
if (window.velmoraPane) velmoraPane.newDraw = function () { told++; };
</script></head><body>draws</body></html>)");
    window.openWebPage(QUrl::fromLocalFile(pages.filePath(QStringLiteral("draws.html"))).toString().toStdString());
    ASSERT_TRUE(testing::waitUntil([&] { return shown(); }, 20000));

    // The same draw text twice, then a new one: a repeat does not reach the page, so two calls are
    // expected.
    window.showCurrentDraw(QStringLiteral("当前期号：100201"), {});
    window.showCurrentDraw(QStringLiteral("当前期号：100201"), {});
    window.showCurrentDraw(QStringLiteral("当前期号：100202"), {});
    EXPECT_EQ(evaluate("String(told)"), QStringLiteral("2"));
}

TEST_F(WebPaneTest, APageThatFailedLoadsAgainWithTheNextDrawWithoutAskingAgain)
{
    // later.html does not exist yet, so the first load fails.
    const QUrl later = QUrl::fromLocalFile(pages.filePath(QStringLiteral("later.html")));
    window.openWebPage(later.toString().toStdString());
    ASSERT_TRUE(testing::waitUntil([&] { return window.webPane().pageState() == WebPane::PageState::Failed; }, 20000));
    // Start-up ends and the file appears only after the failure; the reload made with the next
    // draw must not ask again.
    events.startupComplete = true;
    writePage("later.html", "<html><body><h1>later</h1></body></html>");

    window.showCurrentDraw(QStringLiteral("当前期号：100201"), {});
    ASSERT_TRUE(testing::waitUntil([&] { return shown(); }, 20000));
    EXPECT_EQ(currentUrl(), later);
    EXPECT_EQ(evaluate("document.querySelector('h1').textContent"), QStringLiteral("later"));
    // Asked once, when the program opened it.
    EXPECT_EQ(events.navigations.size(), 1u);
}

TEST_F(WebPaneTest, APageWhoseProcessEndsLoadsAgainAtOnce)
{
    openAdvert();
    events.startupComplete = true;
    // Kills the page's render process; the pane must reload by itself in a new process, without
    // reporting another navigation.
    const qint64 process = window.webPane().page()->renderProcessPid();
    ASSERT_GT(process, 0);
    // kill returns 0 when the signal was sent.
    ASSERT_EQ(::kill(static_cast<pid_t>(process), SIGKILL), 0);

    ASSERT_TRUE(testing::waitUntil([&] { return loads > 1 && shown(); }, 20000));
    EXPECT_NE(window.webPane().page()->renderProcessPid(), process);
    EXPECT_EQ(evaluate("document.querySelector('h1').textContent"), QStringLiteral("广告"));
    EXPECT_EQ(events.navigations.size(), 1u);
}

}  // namespace
}  // namespace velmora::ui
