/*
 * Tests the trend window and the view the logic drives it through. Made-up histories are fed into
 * DrawStatistics and TrendGrid, handed to the view with showTrend, and the tests read the
 * resulting table models by row, column and role. User actions on the window are checked through
 * RecordingTrendEvents, which logs each callback as a string. Further tests cover the view making
 * its window only on first need, a scrolled chart keeping its place as draws arrive, and calls
 * after the window is deleted neither remaking it nor reaching the events.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "engine/trend/draw_statistics.h"
#include "engine/trend/trend_grid.h"
#include "trendview/trend_view.h"
#include "shell/ui/theme/artwork.h"
#include "shell/ui/trend/trend_window.h"
#include "shell/ui/trend/trend_window_view.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

// Logs each callback as text in call order, so a test compares the whole sequence in one
// expectation.
class RecordingTrendEvents : public TrendViewEvents {
public:
    void onTrendOpened() override { calls.push_back("opened"); }
    void onTrendClosed() override { calls.push_back("closed"); }
    void onTrendDrawCountChosen(int count) override { calls.push_back("count " + std::to_string(count)); }
    void onTrendPositionChosen(int position) override { calls.push_back("position " + std::to_string(position)); }
    std::vector<std::string> calls;
};

// Draw `period` puts car (period % 10) + 1 first and its neighbours after it.
DrawRecord draw(int period)
{
    int cars[10];
    // For period 1009, place 0 gets car 10, place 1 gets car 1, and so on up to car 9: each draw
    // is a rotation of 1 to 10, so every car appears once.
    for (int i = 0; i < 10; ++i)
        cars[i] = (period + i) % 10 + 1;
    // All draws share one timestamp; the period serves both as its text and as the number field.
    return DrawRecord{"pk10", std::to_string(period), "2026-12-11 13:05:30", drawNumbersText(cars), period};
}

std::vector<DrawRecord> history(int newest, int count)
{
    std::vector<DrawRecord> draws;
    // Newest first, counting down: history(1009, 10) gives 1009 down to 1000; a count of 0 gives
    // an empty list.
    for (int period = newest; period > newest - count; --period)
        draws.push_back(draw(period));
    return draws;
}

class TrendWindowTest
    : public testing::WindowAndViewTest<TrendWindow, TrendWindowView, RecordingTrendEvents> {
protected:
    void show(int newest, int count, int position = 1, int cap = 200)
    {
        // Both are rebuilt from scratch from the same history and cap, so a later call replaces
        // what was shown instead of adding to it.
        statistics = DrawStatistics(static_cast<std::size_t>(cap));
        statistics.addHistory(history(newest, count));
        grid = TrendGrid(position, static_cast<std::size_t>(cap));
        grid.addHistory(history(newest, count));
        view->showTrend(statistics, grid);
    }

    // Reads display text through the model, so checks see the table's content without painting.
    QString cell(QTableView& table, int row, int column) const
    {
        return table.model()->index(row, column).data(Qt::DisplayRole).toString();
    }
    QVariant role(QTableView& table, int row, int column, int which) const
    {
        return table.model()->index(row, column).data(which);
    }

    DrawStatistics statistics;
    // Needs a position at construction; show replaces it.
    TrendGrid grid{1};
};

TEST_F(TrendWindowTest, OpeningClosingAndChoicesReachTheLogic)
{
    window->openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Closing only hides the window, which stays alive, so the next openWindow reports a second
    // opened.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window.isNull());

    window->openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Each key press that changes a choice yields one callback, in order: Down twice on the
    // position list reports positions 2 and 3, Up and then End on the count list report 100 and
    // 500.
    window->positionList().setFocus();
    QTest::keyClick(&window->positionList(), Qt::Key_Down);
    QTest::keyClick(&window->positionList(), Qt::Key_Down);
    QTest::keyClick(&window->drawCountList(), Qt::Key_Up);
    QTest::keyClick(&window->drawCountList(), Qt::Key_End);

    EXPECT_EQ(events.calls, (std::vector<std::string>{"opened", "closed", "opened", "position 2", "position 3",
                                                      "count 100", "count 500"}));
}

// The program makes the window when it is first needed; once it is gone the
// view does nothing and makes no other.
TEST(TrendWindowViewTest, TheWindowIsMadeAtItsFirstNeedOnly)
{
    QPointer<TrendWindow> window;
    int made = 0;
    // The factory counts its calls and keeps a guarded pointer to what it made, showing both how
    // often it ran and whether that window still exists.
    TrendWindowView view([&] {
        ++made;
        return window = new TrendWindow();
    });
    RecordingTrendEvents events;
    view.setEvents(&events);
    // Setting events alone makes no window.
    EXPECT_EQ(made, 0);

    view.openWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    view.setStatusText("正在获取最近100期开奖……");
    EXPECT_EQ(window->statusLabel().text(), QStringLiteral("正在获取最近100期开奖……"));
    window->close();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"opened", "closed"}));

    // With the window deleted, openWindow and setStatusText call the factory no more: made stays
    // 1.
    delete window.data();
    view.openWindow();
    view.setStatusText("无人看见");
    EXPECT_EQ(made, 1);
    // events is destroyed before view, so the view is detached from it first.
    view.setEvents(nullptr);
}

TEST_F(TrendWindowTest, TheChartMarksTheDrawnCarAndCountsTheMissesElsewhere)
{
    show(1009, 10);
    QTableView& table = window->gridTable();
    ASSERT_EQ(table.model()->rowCount(), 10);
    EXPECT_EQ(cell(table, 0, TrendWindow::kPeriodColumn), QStringLiteral("1009"));
    // The time column drops the year and the seconds of 2026-12-11 13:05:30.
    EXPECT_EQ(cell(table, 0, TrendWindow::kTimeColumn), QStringLiteral("12-11 13:05"));
    // 1009 put car 10 first; car 9 came first in 1008, one draw before.
    const int car10 = TrendWindow::kFirstCarColumn + 9;
    const int car9 = TrendWindow::kFirstCarColumn + 8;
    // The drawn car's cell shows the car number and carries kDrawnRole; other cells show a miss
    // count.
    EXPECT_EQ(cell(table, 0, car10), QStringLiteral("10"));
    EXPECT_TRUE(role(table, 0, car10, TrendWindow::kDrawnRole).toBool());
    EXPECT_EQ(cell(table, 0, car9), QStringLiteral("1"));
    EXPECT_FALSE(role(table, 0, car9, TrendWindow::kDrawnRole).toBool());
    // Row 0 had car 10 first, even (双) and large (大); row 1, period 1008, had car 9 first, odd
    // (单).
    EXPECT_EQ(cell(table, 0, TrendWindow::kParityColumn), QStringLiteral("双"));
    EXPECT_EQ(cell(table, 0, TrendWindow::kSizeColumn), QStringLiteral("大"));
    EXPECT_EQ(cell(table, 1, TrendWindow::kParityColumn), QStringLiteral("单"));
    EXPECT_EQ(table.model()->headerData(car10, Qt::Horizontal).toString(), QStringLiteral("10"));
    // Every non-zero miss in the grid must appear as that cell's text; cells whose miss is zero
    // are not compared.
    for (int row = 0; row < 10; ++row) {
        for (int car = 1; car <= 10; ++car) {
            const int column = TrendWindow::kFirstCarColumn + car - 1;
            const int miss = grid.row(static_cast<std::size_t>(row)).misses[static_cast<std::size_t>(car - 1)];
            if (miss != 0) {
                EXPECT_EQ(cell(table, row, column), QString::number(miss)) << row << " " << car;
            }
        }
    }
}

TEST_F(TrendWindowTest, TheMissTableMarksTheLargestCurrentMisses)
{
    show(1009, 10);
    QTableView& table = window->missTable();
    // Ten car rows plus the four parity and size rows.
    ASSERT_EQ(table.model()->rowCount(), 14);
    // Cars 1 to 10 in order, then 单 双 大 小.
    EXPECT_EQ(cell(table, 0, 0), QStringLiteral("01"));
    EXPECT_EQ(cell(table, 10, 0), QStringLiteral("单"));
    EXPECT_EQ(cell(table, 13, 0), QStringLiteral("小"));
    for (int car = 1; car <= 10; ++car) {
        // Position 1 is the one show uses by default.
        const MissFigures& figures = statistics.car(1, car);
        EXPECT_EQ(cell(table, car - 1, 1).toInt(), figures.appearances);
        EXPECT_EQ(cell(table, car - 1, 2).toInt(), figures.currentMiss);
        EXPECT_EQ(cell(table, car - 1, 3).toInt(), figures.longestMiss);
        // Every car tied with the largest current miss must be marked, so a tie marks several
        // rows.
        const bool largest = figures.currentMiss == statistics.largestCarMiss(1);
        EXPECT_EQ(role(table, car - 1, 2, TrendWindow::kMarkedRole).toBool(), largest) << car;
    }
    // Car 1 last came first in 1000, nine draws ago: the only largest.
    EXPECT_TRUE(role(table, 0, 2, TrendWindow::kMarkedRole).toBool());
    // A marked cell is also drawn in the accent colour; the appearances column of the same row is
    // not marked.
    EXPECT_EQ(role(table, 0, 2, Qt::ForegroundRole).value<QColor>(), QColor(artwork::kAccentColor));
    EXPECT_FALSE(role(table, 0, 1, TrendWindow::kMarkedRole).toBool());
    // The caption joins the position name with the number of draws held.
    EXPECT_EQ(window->missCaption().text(), QStringLiteral("冠军 遗漏统计（10期）"));
}

TEST_F(TrendWindowTest, NoMarkWithoutDraws)
{
    // With no draws held, no row of the miss table is marked and the chart has no rows.
    show(1009, 0);
    QTableView& table = window->missTable();
    for (int row = 0; row < 14; ++row)
        EXPECT_FALSE(role(table, row, 2, TrendWindow::kMarkedRole).toBool()) << row;
    EXPECT_EQ(window->gridTable().model()->rowCount(), 0);
}

TEST_F(TrendWindowTest, TheChoicesFollowWhatIsShown)
{
    // Position 4 and cap 500 select 第四名 and 500 in the lists, while the caption still counts the
    // 10 draws held.
    show(1009, 10, 4, 500);
    EXPECT_EQ(window->positionList().currentText(), QStringLiteral("第四名"));
    EXPECT_EQ(window->drawCountList().currentText(), QStringLiteral("500"));
    EXPECT_EQ(window->missCaption().text(), QStringLiteral("第四名 遗漏统计（10期）"));
    view->setStatusText("共10期：1000 至 1009");
    EXPECT_EQ(window->statusLabel().text(), QStringLiteral("共10期：1000 至 1009"));
}

TEST_F(TrendWindowTest, AChartScrolledDownKeepsItsDrawsInViewWhenANewOneComes)
{
    window->openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // 200 draws, 1199 down to 1000, are more than the chart shows at once, so it can scroll.
    show(1199, 200);
    QTableView& table = window->gridTable();
    testing::settle();
    ASSERT_GT(table.verticalScrollBar()->maximum(), 0);
    // Scrolls row 50 to the top and remembers the period shown there.
    table.scrollTo(table.model()->index(50, 0), QAbstractItemView::PositionAtTop);
    const QString top = cell(table, table.rowAt(0), 0);
    ASSERT_NE(top, QStringLiteral("1199"));

    // A newer draw shifts every row down by one; the view keeps the same period at the top rather
    // than the same row index.
    show(1200, 200);
    EXPECT_EQ(cell(table, table.rowAt(0), 0), top);

    // Scrolled to the top, the newest draw comes into view instead.
    table.verticalScrollBar()->setValue(0);
    show(1201, 200);
    EXPECT_EQ(cell(table, table.rowAt(0), 0), QStringLiteral("1201"));
}

TEST_F(TrendWindowTest, CallsAfterTheWindowIsGoneDoNothing)
{
    delete window.data();
    ASSERT_TRUE(window.isNull());
    // Counted after the deletion, so any window the view made again would raise the count.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    view->setStatusText("x");
    show(1009, 10);
    // Nothing is made again for them, and nothing reaches the logic.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_TRUE(events.calls.empty());
}

}  // namespace
}  // namespace velmora::ui
