// The plan chooser and the plan tabs of the main window with the program
// behind them: the real plan board over a server that answers at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

#include "base/gbk.h"
#include "board/chance_figures.h"
#include "board/plan_board.h"
#include "board/plan_manager.h"
#include "board/plan_statistics.h"
#include "engine/plan_catalogue.h"
#include "shell/app_environment.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/frontend.h"
#include "server/server_access.h"
#include "shell/ui/desktop/desktop_adapters.h"
#include "shell/ui/theme/balloon_tip.h"
#include "shell/ui/window/main_window.h"
#include "shell/ui/window/main_window_view.h"
#include "shell/ui/theme/picture_button.h"
#include "shell/ui/window/plan_chooser.h"
#include "shell/ui/window/plan_edit.h"
#include "shell/ui/window/plan_tabs.h"
#include "support/fake_clock.h"
#include "support/fake_server_access.h"
#include "support/queued_ui_thread.h"
#include "support/recording_dialogs.h"
#include "support/recording_message_sink.h"
#include "support/recording_splash.h"
#include "support/temp_dir.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

// Fifty draws up to period 5000, and the coming one far ahead.
class AnsweringServer : public ServerAccess {
public:
    // Ignores its arguments and returns a fixed AppInfo whose third field is a blank page.
    Result<AppInfo> connect(const std::string&, std::int32_t) override
    {
        return AppInfo{"", "", "about:blank", "1.15", ""};
    }
    Result<LatestDraws> queryNewestDraw() override
    {
        return LatestDraws{draw(5000), DrawRecord{"PK10", "5001", "2099-01-01 10:05:00", "", 0}};
    }
    Result<std::string> queryLatestPeriod() override { return std::string("5000"); }
    // Returns count draws, newest first from 5000 down to 5000 - count + 1, all from draw(), so
    // every start and restart gets the same history.
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override
    {
        std::vector<DrawRecord> history;
        for (int i = 0; i < count; ++i) {
            history.push_back(draw(5000 - i));
        }
        return history;
    }
    // Nothing to cancel: every answer is returned at once.
    void cancelAll() override {}

private:
    // The record depends only on the period: the numbers row is period % 4, and for 5000 that is
    // row 0 and 5000 * 7919 % 100000 + 1 = 95001.
    static DrawRecord draw(int period)
    {
        static const char* const kNumbers[] = {"03,01,02,04,05,06,07,08,09,10", "08,10,02,01,05,03,07,04,09,06",
                                               "10,09,08,07,06,05,04,03,02,01", "05,06,07,01,02,03,04,08,09,10"};
        return DrawRecord{"PK10", std::to_string(period), "2024-01-01 10:00:00", kNumbers[period % 4],
                          static_cast<std::int32_t>(period * 7919 % 100000 + 1)};
    }
};

class PlanTabsTest : public ::testing::Test {
protected:
    // TearDown closes the program even after an ASSERT has ended a test early.
    void TearDown() override { closeProgram(); }

    // The program on a fresh main window, started and shown, with the
    // settings file in the test's folder.
    void openProgram()
    {
        // window is a QPointer, so it reads null, not dangling, once the window is deleted.
        window = new MainWindow();
        view = std::make_unique<MainWindowView>(window);
        // Every outside service except the system clipboard is a recorder or a fake, so tests can
        // read what the program asked of them.
        frontend = std::make_unique<Frontend>(Frontend{*view, splash, dialogs, clipboard, urlOpener, launcher, clock,
                                                       uiThread});
        AppEnvironment environment;
        environment.programFile = folder.path() / "velmora";
        environment.workingDirectory = folder.path();
        environment.configDirectory = configDirectory;
        environment.makeServerAccess = []() -> std::unique_ptr<ServerAccess> {
            return std::make_unique<AnsweringServer>();
        };
        // Jobs run inline, so the server's answers arrive during start().
        environment.makeJobRunner = [] { return std::make_unique<velmora::testing::InlineJobRunner>(); };
        application = std::make_unique<Application>(*frontend, std::move(environment));
        // Events are set before start, so the window's actions during start reach the application.
        window->setEvents(application.get());
        application->start();
        // Work that start() queued on the fake UI thread runs only here, before the window is
        // awaited.
        uiThread.runPending();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void closeProgram()
    {
        // Detaches the window from the application before the application is destroyed, so no
        // window event reaches a freed object.
        if (window)
            window->setEvents(nullptr);
        // The application goes first, then the window and its view; settle then runs pending
        // events and deletions before the next test.
        application.reset();
        delete window.data();
        view.reset();
        testing::settle();
    }

    PlanTabs& tabs() { return window->planTabs(); }
    QStringList tabNames()
    {
        QStringList names;
        for (int i = 0; i < tabs().count(); ++i)
            names.append(tabs().tabText(i));
        return names;
    }
    std::string shownText() { return window->planEdit().planText(); }
    QString shownFigures() { return window->planFigures().text(); }
    // Only fills the combo's text; adding still needs the button or a key.
    void choose(const char* name) { window->planChooser().nameList().lineEdit()->setText(QString::fromUtf8(name)); }
    void clickTab(int index) { QTest::mouseClick(&tabs(), Qt::LeftButton, {}, tabs().tabRect(index).center()); }
    std::string storedSettings()
    {
        // The settings file is GBK and is converted to UTF-8 for comparison; bytes that are not
        // GBK compare as a marker text, so the assertion fails with a readable value.
        return gbkToUtf8(velmora::testing::readFileBytes(settingsFileIn(folder.path()))).value_or("(not GBK)");
    }

    velmora::testing::TempDir folder;
    // None: the settings are the working folder's file.
    std::filesystem::path configDirectory;
    velmora::testing::RecordingSplash splash;
    velmora::testing::RecordingDialogs dialogs;
    SystemClipboard clipboard;
    velmora::testing::RecordingUrlOpener urlOpener;
    velmora::testing::RecordingLauncher launcher;
    velmora::testing::FakeClock clock;
    velmora::testing::QueuedUiThread uiThread;
    QPointer<MainWindow> window;
    std::unique_ptr<MainWindowView> view;
    std::unique_ptr<Frontend> frontend;
    std::unique_ptr<Application> application;
};

TEST_F(PlanTabsTest, PlansAreAddedRefusedCopiedAndRemovedInTheWindow)
{
    openProgram();
    ASSERT_EQ(tabNames(), QStringList{QStringLiteral("冠军单双")});
    // With a single tab the tabs are not closable.
    EXPECT_FALSE(tabs().tabsClosable());  // the last plan cannot go
    EXPECT_EQ(window->planChooser().nameList().count(), 9);
    const std::string builtIn = shownText();
    EXPECT_NE(builtIn.find("冠军单双【"), std::string::npos) << builtIn;
    const QString builtInFigures = shownFigures();
    // 冠军单双 over three-period windows: chance alone hits 87.5 %.
    EXPECT_TRUE(builtInFigures.contains(QStringLiteral("随机中奖率　87.5%"))) << builtInFigures.toStdString();
    EXPECT_TRUE(builtInFigures.endsWith(QStringLiteral("过去的中奖不能预测以后的开奖。"))) << builtInFigures.toStdString();
    // The figures use LF line ends only, never CR.
    EXPECT_FALSE(builtInFigures.contains(QLatin1Char('\r')));

    // Chosen from the list and added: its own tab, shown, with its record.
    window->planChooser().nameList().setCurrentIndex(4);
    QTest::mouseClick(&window->planChooser().addButton(), Qt::LeftButton);
    ASSERT_EQ(tabNames(), (QStringList{QStringLiteral("冠军单双"), QStringLiteral("冠亚和值大小")}));
    EXPECT_EQ(tabs().currentIndex(), 1);
    const std::string sums = shownText();
    EXPECT_NE(sums.find("冠亚和值大小【"), std::string::npos) << sums;
    EXPECT_NE(sums.find("当前计划统计：总计"), std::string::npos) << sums;
    const QString sumsFigures = shownFigures();
    EXPECT_TRUE(sumsFigures.contains(QStringLiteral("随机中奖率"))) << sumsFigures.toStdString();
    EXPECT_NE(sumsFigures, builtInFigures);
    EXPECT_TRUE(tabs().tabsClosable());
    // Adding a plan rewrites the settings with the plans in tab order, each line CRLF-ended.
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠军单双,冠亚和值大小\r\n");

    // A name typed in that the catalogue refuses: told, nothing changes.
    choose("冠军五胆");
    QTest::keyClick(window->planChooser().nameList().lineEdit(), Qt::Key_Return);
    // The refusal comes as exactly one dialog, naming the refused name and containing 前2名5*5注.
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back();
    EXPECT_NE(dialogs.messages[0].find("“冠军五胆”不是可用的计划名称"), std::string::npos) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].find("前2名5*5注"), std::string::npos) << dialogs.messages[0];
    // The refusal leaves tabs, shown text and settings unchanged.
    EXPECT_EQ(tabs().count(), 2);
    EXPECT_EQ(shownText(), sums);
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠军单双,冠亚和值大小\r\n");

    // 复制 copies the tab shown, and only the plan box's text: the figures
    // below it follow the tab but are never copied.
    clickTab(0);
    EXPECT_EQ(shownText(), builtIn);
    EXPECT_EQ(shownFigures(), builtInFigures);
    QTest::mouseClick(&window->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), builtIn);
    clickTab(1);
    EXPECT_EQ(shownFigures(), sumsFigures);
    QTest::mouseClick(&window->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), sums);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QStringLiteral("随机中奖率")));

    // The built-in plan can go too; then the last one cannot.
    QWidget* close = tabs().tabButton(0, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_EQ(tabNames(), QStringList{QStringLiteral("冠亚和值大小")});
    EXPECT_EQ(shownText(), sums);
    EXPECT_EQ(shownFigures(), sumsFigures);
    EXPECT_FALSE(tabs().tabsClosable());
    // Closing a tab rewrites the stored list too.
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠亚和值大小\r\n");
    // Still only the earlier refusal: closing a tab shows no dialog.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(PlanTabsTest, ANameTypedInIsAddedByEnterAsByTheButton)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Return and keypad Enter must both add the typed name.
    const Case cases[] = {
        {"亚军大小", Qt::Key_Return, Qt::NoModifier},
        {"季军5胆", Qt::Key_Enter, Qt::KeypadModifier},
    };
    openProgram();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QStringList expected = tabNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As a user types: a click in the list's text, then the name as an
        // input method hands it over and the key, each to whatever holds
        // the focus.
        QTest::mouseClick(window->planChooser().nameList().lineEdit(), Qt::LeftButton);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Cleared so each name is entered alone.
        window->planChooser().nameList().lineEdit()->clear();
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8(c.name));
        QApplication::sendEvent(focused, &typed);
        ASSERT_EQ(window->planChooser().nameList().currentText(), QString::fromUtf8(c.name));
        QTest::keyClick(focused, c.key, c.modifiers);

        expected.append(QString::fromUtf8(c.name));
        ASSERT_EQ(tabNames(), expected);
        // Each added plan becomes the current tab.
        EXPECT_EQ(tabs().currentIndex(), tabs().count() - 1);
        EXPECT_NE(shownText().find(c.name), std::string::npos) << shownText();
    }
    // The stored list keeps the order of adding, after the built-in plan, and no dialog was shown.
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠军单双,亚军大小,季军5胆\r\n");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

TEST_F(PlanTabsTest, AClosedTabComesBackFromItsUndoTip)
{
    openProgram();
    choose("冠军大小");
    QTest::mouseClick(&window->planChooser().addButton(), Qt::LeftButton);
    // Tab 0 is the built-in plan, whose text is kept to compare after the undo.
    clickTab(0);
    const std::string builtIn = shownText();

    QTest::mouseClick(tabs().tabButton(0, QTabBar::RightSide), Qt::LeftButton);
    ASSERT_EQ(tabNames(), QStringList{QStringLiteral("冠军大小")});
    BalloonTip& tip = window->undoTip();
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), QStringLiteral("已移除 冠军单双 · 撤销"));

    // The undo is checked only after runPending, which runs whatever the click left queued.
    QTest::mouseClick(&tip, Qt::LeftButton);
    uiThread.runPending();
    EXPECT_EQ(tabNames(), (QStringList{QStringLiteral("冠军单双"), QStringLiteral("冠军大小")}));
    // The plan returns at its old index, shown, with the same text, and the stored list holds it
    // again.
    EXPECT_EQ(tabs().currentIndex(), 0);
    EXPECT_EQ(shownText(), builtIn);
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠军单双,冠军大小\r\n");
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(PlanTabsTest, ASettingThatCannotBeSavedIsToldInATipAndHolds)
{
    // A plain file named not-a-folder sits where the config folder's parent should be, so the
    // settings cannot be written there.
    velmora::testing::writeFileBytes(folder.path() / "not-a-folder", "x");
    configDirectory = folder.path() / "not-a-folder" / "velmora";
    openProgram();

    window->formulaPeriodsList().setCurrentIndex(0);
    // Changing the formula periods is a setting, so this click tries to save and fails.
    QTest::mouseClick(&window->periodsSwitchButton(), Qt::LeftButton);

    EXPECT_TRUE(window->noticeTip().isVisible());
    const std::string said = window->noticeTip().text().toStdString();
    // The failure is told in the tip, which names the settings file path, and no dialog is used.
    EXPECT_NE(said.find(pathText(settingsFileIn(configDirectory))), std::string::npos) << said;
    EXPECT_TRUE(dialogs.messages.empty());
    // The plans took the new periods all the same: one-period windows.
    EXPECT_NE(shownText().find("期→"), std::string::npos);
    EXPECT_EQ(shownText().find("→5001期"), std::string::npos) << shownText();
}

TEST_F(PlanTabsTest, TheChosenPlansComeBackAfterARestart)
{
    openProgram();
    // The spaces around the name are dropped: the tab gets the bare name, as the check below
    // shows.
    choose(" 前5独胆 ");
    QTest::mouseClick(&window->planChooser().addButton(), Qt::LeftButton);
    choose("3号车位置");
    QTest::mouseClick(&window->planChooser().addButton(), Qt::LeftButton);
    // Closes the built-in plan at tab 0, leaving the two added plans.
    QTest::mouseClick(tabs().tabButton(0, QTabBar::RightSide), Qt::LeftButton);
    const QStringList chosen{QStringLiteral("前5独胆"), QStringLiteral("3号车位置")};
    ASSERT_EQ(tabNames(), chosen);
    clickTab(1);
    const std::string cars = shownText();

    closeProgram();
    // The new program reads the saved list from the same folder, and AnsweringServer gives the
    // same draws, so the tabs and the text must match.
    openProgram();
    EXPECT_EQ(tabNames(), chosen);
    // After a restart the first tab is the one shown.
    EXPECT_EQ(tabs().currentIndex(), 0);
    clickTab(1);
    EXPECT_EQ(shownText(), cars);  // the same draws give the same record
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlanTabsTest, ADamagedStoredListGivesTheBuiltInPlanAlone)
{
    // The empty name between two commas damages the list: none of its names is kept, the built-in
    // plan alone is shown, and no dialog appears.
    velmora::testing::writeFileBytes(settingsFileIn(folder.path()),
                                     utf8ToGbk("[Velmora]\r\n计划列表=冠亚和值大小,,前5独胆\r\n").value());
    openProgram();
    EXPECT_EQ(tabNames(), QStringList{QStringLiteral("冠军单双")});
    EXPECT_NE(shownText().find("冠军单双【"), std::string::npos);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Two plans behind the tabs of the real window, with the plan manager
// changing them draw by draw.
TEST(PlanTabsChanges, EveryTabFollowsTheDrawsAndCopyGivesTheWholeTextOfTheTabShown)
{
    QPointer<MainWindow> window = new MainWindow();
    MainWindowView view(window);
    testing::RecordingWindowEvents events;
    SystemClipboard clipboard;
    // Copy puts the view's plan text on the system clipboard; whyNot gets any failure text and is
    // not checked.
    events.copyAction = [&] {
        std::string whyNot;
        clipboard.setText(view.planText(), whyNot);
    };
    window->setEvents(&events);
    view.showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    velmora::testing::RecordingMessageSink sink;
    PlanCatalogue catalogue{sink};
    PlanBoard board{catalogue};
    const char* const names[] = {"冠军单双", "冠军3胆"};
    std::vector<DrawRecord> history;
    PlanManager manager(board, history);
    for (const char* name : names) {
        ASSERT_TRUE(board.addPlanByName(name, name, 1));
        // Each plan is bound to the tab added for it, so the manager writes into that tab's box.
        manager.bind(view.addPlanTab(name), name);
    }
    view.showPlanTab(0);

    // Thirty draws, newest first, then one rebuild fills both plans' text.
    for (int period = 100; period < 130; ++period)
        history.insert(history.begin(), velmora::testing::makeDraw(period));
    manager.rebuild(1);

    for (int period = 130; period < 200; ++period) {
        history.insert(history.begin(), velmora::testing::makeDraw(period));
        manager.onNewDraw(history.front());
        // Periods divisible by 9 switch tabs, period % 2 picking which: 135 shows tab 1, 144 tab
        // 0.
        if (period % 9 == 0)
            view.showPlanTab(period % 2);
        // Tabs were added in the order of names, so the current index picks the plan shown.
        const char* shown = names[window->planTabs().currentIndex()];
        const std::string whole = planDisplayText(board, shown);
        // After each draw the shown tab's bytes, its LF text and its figures must equal a fresh
        // render, whichever tab was shown when the draw came.
        ASSERT_EQ(view.planText(), whole) << period << " " << shown;
        ASSERT_EQ(window->planEdit().toPlainText(), QString::fromStdString(whole).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << period;
        // The figures are shown without carriage returns.
        ASSERT_EQ(window->planFigures().text(),
                  QString::fromStdString(chanceFiguresText(chanceFigures(*board.planByName(shown)))).remove(QLatin1Char('\r')))
            << period;
    }
    // Tab 1, then tab 0: the copy button must give the whole text of the tab shown each time.
    for (int tab : {1, 0}) {
        view.showPlanTab(tab);
        EXPECT_EQ(view.planText(), planDisplayText(board, names[tab]));
        QTest::mouseClick(&window->copyButton(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), planDisplayText(board, names[tab]));
    }
    delete window.data();
    // Runs pending events and deletions after the window is deleted.
    testing::settle();
}

}  // namespace
}  // namespace velmora::ui
