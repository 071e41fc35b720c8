/*
 * Drives the real MainWindow through MainWindowView, as the program does. Each case builds a
 * window, wraps it in a view that reports user actions to a RecordingWindowEvents, shows it and
 * waits until it is exposed. The checks cover the designed control geometry, the copy tip's
 * position, button events, the countdown timer aligned to the wall clock, the history and draw
 * labels, the periods list, tips, dragging, and a view that outlives its window. CountdownPaceTest
 * checks the wake-delay arithmetic on its own, using fixed millisecond times.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "board/plan_box.h"
#include "shell/ui/theme/balloon_tip.h"
#include "shell/ui/desktop/desktop_adapters.h"
#include "shell/ui/window/history_list.h"
#include "shell/ui/window/countdown_label.h"
#include "shell/ui/window/countdown_pace.h"
#include "shell/ui/window/main_window.h"
#include "shell/ui/window/main_window_view.h"
#include "shell/ui/window/number_badge.h"
#include "shell/ui/theme/picture_button.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window has no parent and is watched through a QPointer, so tests that close it can
        // see it become null.
        window = new MainWindow();
        view = std::make_unique<MainWindowView>(window);
        window->setEvents(&events);
        view->showAndActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override
    {
        // Once the window has destroyed itself the QPointer holds null, and deleting null does
        // nothing. The window is removed before the view that wraps it.
        delete window.data();
        view.reset();
    }

    QString numberText(int position) { return window->numberLabel(position).text(); }

    void click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

    // This records what the window reports, and the tests read it after each action.
    testing::RecordingWindowEvents events;
    QPointer<MainWindow> window;
    std::unique_ptr<MainWindowView> view;
};

TEST_F(MainWindowTest, ControlsSitWhereTheDesignPutsThem)
{
    struct Control {
        const char* name;
        QRect geometry;
    };
    // geometry() is relative to the parent widget, so controls nested in a panel are given in that
    // panel's coordinates.
    const Control controls[] = {
        {"透明标签_窗口标题", {9, 4, 806, 24}},     {"图形按钮1", {1021, 0, 28, 33}},
        {"图形按钮2", {993, 0, 28, 33}},            {"透明标签1", {7, 37, 83, 32}},
        {"透明标签_当前期号", {198, 79, 154, 16}},  {"透明标签_开奖1", {40, 119, 27, 28}},
        {"透明标签_开奖10", {490, 119, 27, 28}},    {"透明标签17", {66, 180, 115, 16}},
        {"透明标签_开奖时间", {184, 176, 152, 24}}, {"编辑框_计划", {5, 222, 530, 488}},
        {"画板_期数设置", {332, 222, 186, 32}},     {"透明标签7", {12, 4, 77, 24}},
        {"组合框_公式期数", {89, 5, 40, 20}},       {"超级按钮_期数切换", {128, 0, 57, 31}},
        {"超级按钮_清理计划", {184, 710, 146, 34}}, {"超级按钮_复制", {457, 711, 57, 31}},
        {"透明标签2", {546, 37, 230, 32}},          {"标签1", {546, 69, 230, 25}},
        {"超级列表框_历史开奖", {546, 93, 230, 652}}, {"超文本浏览框1", {786, 42, 259, 702}},
    };
    EXPECT_EQ(window->size(), QSize(1049, 782));
    // The window is frameless, so the only title bar and buttons are the ones drawn by the design.
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // The web pane comes after the window's first paint.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window->findChild<QWidget*>(QStringLiteral("超文本浏览框1")) != nullptr; }));
    for (const Control& control : controls) {
        const auto* widget = window->findChild<QWidget*>(QString::fromUtf8(control.name));
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
    }
    // Font sizes are checked in pixels, not points, so they match the design whatever the screen's
    // DPI.
    EXPECT_EQ(window->countdownLabel().font().pixelSize(), 19);
    EXPECT_TRUE(window->countdownLabel().font().bold());
    EXPECT_EQ(window->titleLabel().font().pixelSize(), 16);
    EXPECT_EQ(window->numberLabel(1).font().pixelSize(), 29);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("标签1"))->text(), QStringLiteral("     开奖期号        开奖号"));
    EXPECT_EQ(window->historyList().columnWidth(0), 45);
    EXPECT_EQ(window->historyList().columnWidth(1), 167);
    EXPECT_EQ(window->historyList().headerItem()->text(0), QStringLiteral("开奖期号"));
    EXPECT_EQ(window->historyList().headerItem()->text(1), QStringLiteral("开奖号"));
}

TEST_F(MainWindowTest, CopyPutsThePlanOnTheClipboardAndPointsTheTipAtTheButton)
{
    SystemClipboard clipboard;
    // The test plays the program's logic: on the copy event it puts the view's plan text on the
    // clipboard and asks for the tip.
    events.copyAction = [&] {
        std::string whyNot;
        clipboard.setText(view->planText(), whyNot);
        view->showCopyTip("已复制到剪辑版");
    };
    const std::string plan = "733394→733396期 冠军单双【双】 等开\r\n\r\n当前计划统计：总计1期，中0期，挂0期，中奖率为0%";
    view->addPlanTab("冠军单双").setText(plan);

    // Three window positions, one of them the screen corner, show that the tip follows the window
    // and does not sit at a fixed spot.
    for (const QPoint& where : {QPoint(120, 80), QPoint(300, 40), QPoint(0, 0)}) {
        window->move(where);
        // The move may be applied later by the window system, so each case waits for the new
        // position first.
        ASSERT_TRUE(testing::waitUntil([&] { return window->pos() == where; }));
        // The clipboard is cleared first, so the text read after the click can only have come from
        // this click.
        QGuiApplication::clipboard()->clear();
        click(window->copyButton());

        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), plan);
        const BalloonTip& tip = window->copyTip();
        EXPECT_TRUE(tip.isVisible());
        EXPECT_EQ(tip.text(), QStringLiteral("已复制到剪辑版"));
        // left + button left + width / 2, top + button top
        EXPECT_EQ(tip.stemTip(), where + QPoint(457 + 57 / 2, 711));
    }
    // One copy event is expected per click, three in all.
    EXPECT_EQ(events.copies, 3);
}

TEST_F(MainWindowTest, ButtonsReportTheirEvents)
{
    // Each click goes through QTest to the button's real widget, and each click is expected to
    // raise exactly one event.
    click(window->periodsSwitchButton());
    click(window->clearPlansButton());
    click(window->clearPlansButton());
    EXPECT_EQ(events.periodsSwitches, 1);
    EXPECT_EQ(events.clearPlans, 2);
    EXPECT_EQ(events.copies, 0);
}

// The logic counts 100 ms ticks and acts on every third: the timer wakes
// just after each whole second of the wall clock and hands it three.
TEST_F(MainWindowTest, CountdownTimerTicksOnlyWhileRunning)
{
    // The timer does not run until the view starts it, and pending events produce no tick.
    EXPECT_FALSE(window->countdownTimer().isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(events.ticks, 0);

    view->setCountdownRunning(true);
    // Where the wake falls does not depend on how long the check took.
    const qint64 due = QDateTime::currentMSecsSinceEpoch() + window->countdownTimer().remainingTime();
    EXPECT_NEAR(static_cast<double>(due % 1000), kCountdownWakeAfterSecondMs, 1.0);
    // Each wake hands over three ticks, so the total stays a multiple of three; six ticks means at
    // least two wakes.
    EXPECT_TRUE(testing::waitUntil([&] { return events.ticks >= 6; }, 4000));
    EXPECT_EQ(events.ticks % 3, 0);

    view->setCountdownRunning(false);
    const int ticks = events.ticks;
    EXPECT_FALSE(window->countdownTimer().isActive());
    // Processing pending events after stopping shows that no queued tick slips through.
    QCoreApplication::processEvents();
    EXPECT_EQ(events.ticks, ticks);
}

TEST_F(MainWindowTest, CountdownKeepsTickingWhileTheWindowCannotBeSeen)
{
    view->setCountdownRunning(true);
    // A poll may fall due while the window is minimised or hidden.
    for (const auto& hideIt : {std::function<void()>([&] { window->showMinimized(); }),
                               std::function<void()>([&] { window->hide(); })}) {
        // The window is first minimised and then hidden, and the tick count must rise within three
        // seconds both times.
        hideIt();
        const int ticks = events.ticks;
        EXPECT_TRUE(testing::waitUntil([&] { return events.ticks > ticks; }, 3000));
        // The window is restored before the next way of hiding it, so each case starts from a
        // visible window.
        window->showNormal();
    }
}

TEST(CountdownPaceTest, WakesJustAfterTheNextWholeSecond)
{
    const struct {
        std::int64_t nowMs;
        int delay;
    } cases[] = {
        {1'700'000'000'000, kCountdownWakeAfterSecondMs},  // on the second: just after it
        {1'700'000'000'001, kCountdownWakeAfterSecondMs - 1},
        {1'700'000'000'000 + kCountdownWakeAfterSecondMs, 1000},  // just woken: the next one
        {1'700'000'000'500, 502},
        {1'700'000'000'999, 3},
        {0, kCountdownWakeAfterSecondMs},
        {-1, 3},  // before the epoch the seconds still turn at whole ones
        {-500, 502},
    };
    // Worked case: at ...500 the delay is 500 ms to the next second plus the offset, which gives
    // 502, so the offset is 2. A time already at the offset waits a full 1000 ms, not 0.
    for (const auto& c : cases) {
        EXPECT_EQ(msToCountdownWake(c.nowMs), c.delay) << c.nowMs;
        const std::int64_t wake = c.nowMs + msToCountdownWake(c.nowMs);
        // The form ((x % 1000) + 1000) % 1000 keeps the millisecond part non-negative before the
        // epoch, where C++'s % gives a negative remainder. For example, -1 + 3 = 2.
        EXPECT_EQ(((wake % 1000) + 1000) % 1000, kCountdownWakeAfterSecondMs) << c.nowMs;
    }
}

TEST_F(MainWindowTest, HistoryShowsTheNewestRowOnTop)
{
    // Rows are added oldest first, and each new row goes on top.
    view->addHistoryRow("733401", "01,02,03,04,05,06,07,08,09,10");
    view->addHistoryRow("733402", "10,09,08,07,06,05,04,03,02,01");
    view->addHistoryRow("733403", "05,03,01,02,04,06,08,10,07,09");
    const HistoryList& list = window->historyList();
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.rowText(0, 0), QStringLiteral("733403"));
    EXPECT_EQ(list.rowText(0, 1), QStringLiteral("05,03,01,02,04,06,08,10,07,09"));
    EXPECT_EQ(list.rowText(1, 0), QStringLiteral("733402"));
    EXPECT_EQ(list.rowText(2, 0), QStringLiteral("733401"));
    EXPECT_EQ(list.rowText(2, 1), QStringLiteral("01,02,03,04,05,06,07,08,09,10"));

    view->clearHistoryRows();
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(MainWindowTest, CurrentDrawFillsTheLabelsItHasEntriesFor)
{
    // The comma-separated numbers fill number labels 1 to 10 in order.
    view->showCurrentDraw("当前期号：733420", "08,03,01,09,02,04,06,07,05,10");
    EXPECT_EQ(window->periodLabel().text(), QStringLiteral("当前期号：733420"));
    const char* ten[] = {"08", "03", "01", "09", "02", "04", "06", "07", "05", "10"};
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(numberText(i), QString::fromUtf8(ten[i - 1])) << i;

    // With fewer numbers than labels, only the first labels change and the rest keep the previous
    // draw's text.
    view->showCurrentDraw("当前期号：733421", "02,07,05");
    EXPECT_EQ(window->periodLabel().text(), QStringLiteral("当前期号：733421"));
    EXPECT_EQ(numberText(1), QStringLiteral("02"));
    EXPECT_EQ(numberText(3), QStringLiteral("05"));
    for (int i = 4; i <= 10; ++i)
        EXPECT_EQ(numberText(i), QString::fromUtf8(ten[i - 1])) << i;

    // An empty list changes no number label, only the period text.
    view->showCurrentDraw("当前期号：", "");
    EXPECT_EQ(window->periodLabel().text(), QStringLiteral("当前期号："));
    EXPECT_EQ(numberText(1), QStringLiteral("02"));

    // Numbers past the tenth have no label and are dropped.
    view->showCurrentDraw("当前期号：733422", "01,02,03,04,05,06,07,08,09,10,11,12");
    EXPECT_EQ(numberText(10), QStringLiteral("10"));
}

TEST_F(MainWindowTest, PeriodsListReadsAsAnInteger)
{
    // The items read 1 to 3, so index 1 shows "2", and formulaPeriods reads the selected text as
    // an integer.
    view->selectFormulaPeriodsIndex(1);
    EXPECT_EQ(window->formulaPeriodsIndex(), 1);
    EXPECT_EQ(window->formulaPeriods(), 2);

    view->selectFormulaPeriodsIndex(2);
    EXPECT_EQ(window->formulaPeriods(), 3);

    // A stored "0" or "7" selects index -1 or 6: no item.
    for (int index : {-1, 3, 6}) {
        // An index outside the three items leaves nothing selected, and having no selection reads
        // as 0 periods.
        view->selectFormulaPeriodsIndex(index);
        EXPECT_EQ(window->formulaPeriodsIndex(), -1) << index;
        EXPECT_EQ(window->formulaPeriods(), 0) << index;
    }
    // The switch hands the logic the periods chosen.
    view->selectFormulaPeriodsIndex(0);
    click(window->periodsSwitchButton());
    view->selectFormulaPeriodsIndex(-1);
    click(window->periodsSwitchButton());
    // Each switch click reports the periods selected at that moment: 1 for index 0, then 0 with
    // nothing selected.
    EXPECT_EQ(events.switchedPeriods, (std::vector<int>{1, 0}));
    const QComboBox& list = window->formulaPeriodsList();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(0), QStringLiteral("1"));
    EXPECT_EQ(list.itemText(2), QStringLiteral("3"));
}

TEST_F(MainWindowTest, TheUndoTipOffersTheStepBackUntilItIsGone)
{
    view->showUndoTip("已移除 冠军大小 · 撤销");
    BalloonTip& tip = window->undoTip();
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), QStringLiteral("已移除 冠军大小 · 撤销"));
    EXPECT_EQ(events.undos, 0);

    // Clicking the undo tip reports exactly one undo and hides the tip.
    QTest::mouseClick(&tip, Qt::LeftButton);
    EXPECT_EQ(events.undos, 1);
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(MainWindowTest, ATipTellsWhatTheUserShouldKnow)
{
    view->showTip("设置无法保存到 /x/配置.ini：Permission denied。本次运行中设置仍然有效。");
    EXPECT_TRUE(window->noticeTip().isVisible());
    EXPECT_TRUE(window->noticeTip().text().contains(QStringLiteral("/x/配置.ini")));
    // The notice tip is clicked the same way but must not count as an undo.
    QTest::mouseClick(&window->noticeTip(), Qt::LeftButton);
    EXPECT_EQ(events.undos, 0) << "only the undo tip undoes";
}

TEST_F(MainWindowTest, TitleCountdownAndPanelColour)
{
    view->setTitle("Velmora");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(window->titleLabel().text(), QStringLiteral("Velmora"));

    view->setCountdownText("正在开奖……");
    EXPECT_EQ(window->countdownLabel().text(), QStringLiteral("正在开奖……"));

    // The colour is 0xRRGGBB, so 0x123456 splits into red 0x12, green 0x34 and blue 0x56.
    view->setPeriodsPanelColor(0x123456);
    EXPECT_EQ(window->periodsPanel().palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    view->setPeriodsPanelColor(0xFFFFFF);
    EXPECT_EQ(window->periodsPanel().palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(MainWindowTest, DraggingTheBackgroundMovesTheWindow)
{
    window->move(100, 100);
    ASSERT_TRUE(testing::waitUntil([&] { return window->pos() == QPoint(100, 100); }));
    const QPoint grab(900, 15);  // title bar, beside the title label
    // Events are sent straight to the window rather than through the system pointer, so the drag
    // does not depend on a real mouse.
    const auto send = [&](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(window->mapFromGlobal(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    };
    const QPoint start = window->mapToGlobal(grab);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(30, 20), Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(60, 45), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(60, 45), Qt::NoButton);
    // The total drag of (60, 45) from (100, 100) should leave the window at (160, 145).
    EXPECT_TRUE(testing::waitUntil([&] { return window->pos() == QPoint(160, 145); }, 2000)) << window->pos().x();

    // After the release, moving with no button held must leave the window where it is.
    send(QEvent::MouseMove, start + QPoint(200, 200), Qt::NoButton);
    EXPECT_EQ(window->pos(), QPoint(160, 145));
}

TEST_F(MainWindowTest, CloseButtonDestroysTheWindowAndTheViewOutlivesIt)
{
    // The close button destroys the window rather than only hiding it, and settle gives the
    // deletion time to take place before the check.
    click(window->closeButton());
    testing::settle();
    EXPECT_TRUE(window.isNull());

    // The program may still hold the view; nothing reaches the dead window.
    view->setCountdownText("00：10");
    // Each of these view calls must do nothing once the window is gone.
    view->showCurrentDraw("当前期号：1", "01,02");
    view->addPlanTab("冠军单双").setText("x");
    view->showPlanTab(0);
    view->removePlanTab(0);
    // With no window, the plan text reads as empty.
    EXPECT_EQ(view->planText(), "");
    view->selectFormulaPeriodsIndex(1);
    view->showTip("x");
    view->showUndoTip("x");
}

TEST_F(MainWindowTest, DestroyWindowClosesIt)
{
    // The view can destroy its window on request, with the same outcome as the close button.
    view->destroyWindow();
    testing::settle();
    EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace velmora::ui
