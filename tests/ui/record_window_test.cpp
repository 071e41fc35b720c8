/*
 * Tests the record window in two ways. Most tests pair a RecordWindow with its RecordWindowView
 * and a recording events sink. User actions must show up as "opened", "closed" and "span …" calls,
 * and a record replayed from simulated draws must appear cell for cell in the figures and day
 * tables and point for point in the chart series. The last test wires a RecordController to a
 * MemoryRecordSource over shared KeptDraws, with jobs run inline and results applied only when the
 * queued UI thread runs its pending work. It checks that the window is made on first open, that
 * spans start new replays and that appended draws extend the plots.
 */
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "board/plan_statistics.h"
#include "record/record_controller.h"
#include "record/record_replay.h"
#include "shell/ui/record/record_window.h"
#include "shell/ui/record/record_window_view.h"
#include "shell/ui/theme/palette.h"
#include "support/memory_record_source.h"
#include "support/queued_ui_thread.h"
#include "support/recording_record_view.h"
#include "test_paths.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

using velmora::testing::KeptDraws;
using velmora::testing::MemoryRecordSource;
using velmora::testing::RecordingRecordEvents;
using velmora::testing::simulatedDraws;

// Three plans shared by both fixtures, so the expected rows follow this order.
RecordPlans threePlans()
{
    return RecordPlans{3, {{"冠军单双", "冠军单双"}, {"冠军3胆", "冠军3胆"}, {"前2名5*5注", "前2名5*5注"}}};
}

// Eleven days of draws five minutes apart.
LongTermRecord replayedRecord(RecordSpan span = RecordSpan::all)
{
    // Feeds every draw to the replay in order, then asks for the record over the span; the default
    // span covers all of them.
    RecordReplay replay(threePlans());
    for (const DrawRecord& draw : simulatedDraws(3000, 1130001, 9 * 60)) {
        replay.take(draw);
    }
    return replay.record(span);
}

QString cell(QTableView& table, int row, int column)
{
    // Reads the text the table displays, so number formatting is part of what is checked.
    return table.model()->index(row, column).data(Qt::DisplayRole).toString();
}

QString percent(double fraction)
{
    // Turns a 0 to 1 fraction into the window's percent text; 0.25 becomes percentText(25.0)
    // followed by "%".
    return QString::fromStdString(percentText(fraction * 100.0)) + QLatin1Char('%');
}

// Whether the picture has a pixel of the colour (give or take the
// antialiasing's blend).
bool hasColour(const QImage& image, QRgb colour)
{
    // Scans every pixel and returns at the first near match; alpha is not compared.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Near means the red, green and blue differences add up to less than 12: (105,103,102)
            // matches (100,100,100) with 5+3+2=10, but (110,100,100) does not.
            if (std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour))
                    + std::abs(qBlue(pixel) - qBlue(colour))
                < 12)
                return true;
        }
    }
    return false;
}

class RecordWindowTest
    : public testing::WindowAndViewTest<RecordWindow, RecordWindowView, RecordingRecordEvents> {
};

TEST_F(RecordWindowTest, OpeningClosingAndTheSpanChoicesReachTheLogic)
{
    // The span defaults to the 30-day choice before the window is ever opened.
    EXPECT_EQ(window->spanList().currentText(), QStringLiteral("近30天"));
    window->openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Closing hides the window but keeps the object, so it can be opened again.
    EXPECT_FALSE(window.isNull());

    window->openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->spanList().setFocus();
    // Up moves to the 7-day choice and End to the last one, "全部"; each change is reported as one
    // span call after the second open.
    QTest::keyClick(&window->spanList(), Qt::Key_Up);
    QTest::keyClick(&window->spanList(), Qt::Key_End);
    EXPECT_EQ(events.calls, (std::vector<std::string>{"opened", "closed", "opened", "span 近7天", "span 全部"}));
}

TEST_F(RecordWindowTest, EveryPlansFiguresThenThePlotsAndDaysOfThePlanChosen)
{
    const LongTermRecord record = replayedRecord();
    window->resize(1120, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    view->showRecord(record);

    EXPECT_EQ(window->statusLabel().text(), QString::fromStdString(recordRangeText(record)));
    // Showing a full record also switches the span list to "全部" to match.
    EXPECT_EQ(window->spanList().currentText(), QStringLiteral("全部"));
    QTableView& figures = window->figuresTable();
    ASSERT_EQ(figures.model()->rowCount(), 3);
    // One row per plan in record order; each column is checked against the figures the replay
    // computed.
    for (int row = 0; row < 3; ++row) {
        const PlanRecord& plan = record.plans[static_cast<std::size_t>(row)];
        const ChanceFigures& f = plan.figures;
        SCOPED_TRACE(plan.name);
        EXPECT_EQ(cell(figures, row, RecordWindow::kPlanColumn), QString::fromStdString(plan.name));
        EXPECT_EQ(cell(figures, row, RecordWindow::kClosedColumn), QString::number(f.closed));
        EXPECT_EQ(cell(figures, row, RecordWindow::kHitsColumn), QString::number(f.hits));
        EXPECT_EQ(cell(figures, row, RecordWindow::kMissesColumn), QString::number(f.misses));
        EXPECT_EQ(cell(figures, row, RecordWindow::kRateColumn), percent(f.hitRate));
        EXPECT_EQ(cell(figures, row, RecordWindow::kIntervalColumn),
                  percent(f.wilsonLow) + QStringLiteral("～") + percent(f.wilsonHigh));
        EXPECT_EQ(cell(figures, row, RecordWindow::kChanceColumn), percent(f.chanceRate));
        EXPECT_EQ(cell(figures, row, RecordWindow::kVerdictColumn),
                  QString::fromStdString(chanceVerdictText(f.verdict)));
        EXPECT_EQ(cell(figures, row, RecordWindow::kLongestRunColumn), QString::number(f.longestMissRun));
        EXPECT_EQ(cell(figures, row, RecordWindow::kMedianRunColumn), QString::number(f.chanceMedianLongestMissRun));
        EXPECT_EQ(cell(figures, row, RecordWindow::kCurrentRunColumn), QString::number(f.currentMissRun));
    }

    const auto expectPlotsOf = [&](const PlanRecord& plan) {
        SCOPED_TRACE(plan.name);
        // One point per curve entry; the last point is the plan's closed lines against its hit
        // rate in percent.
        ASSERT_EQ(window->observedRateSeries().count(), static_cast<int>(plan.curve.size()));
        const QPointF last = window->observedRateSeries().points().back();
        EXPECT_EQ(last.x(), plan.figures.closed);
        EXPECT_DOUBLE_EQ(last.y(), plan.figures.hitRate * 100.0);
        EXPECT_DOUBLE_EQ(window->chanceRateSeries().points().back().y(), plan.figures.chanceRate * 100.0);
        EXPECT_DOUBLE_EQ(window->chanceBandSeries().lowerSeries()->points().back().y(),
                         plan.curve.back().band.low * 100.0);
        EXPECT_DOUBLE_EQ(window->chanceBandSeries().upperSeries()->points().back().y(),
                         plan.curve.back().band.high * 100.0);
        const int days = static_cast<int>(plan.days.size());
        ASSERT_EQ(window->dayLinesSet().count(), days);
        ASSERT_EQ(window->dayHitsSet().count(), days);
        ASSERT_EQ(window->dayRateSeries().count(), days);
        QTableView& table = window->dayTable();
        ASSERT_EQ(table.model()->rowCount(), days);
        // Bars oldest first, the table newest first.
        const RecordDay& newest = plan.days.back();
        // The newest day is the last bar, at index days - 1, but row 0 of the day table.
        EXPECT_EQ(window->dayLinesSet().at(days - 1), newest.lines);
        EXPECT_EQ(window->dayHitsSet().at(days - 1), newest.hits);
        EXPECT_DOUBLE_EQ(window->dayRateSeries().points().back().y(), newest.rate() * 100.0);
        EXPECT_DOUBLE_EQ(window->dayChanceSeries().points().back().y(), newest.chanceRate() * 100.0);
        EXPECT_EQ(cell(table, 0, RecordWindow::kDateColumn), QString::fromStdString(dayText(newest.day)));
        EXPECT_EQ(cell(table, 0, RecordWindow::kDayLinesColumn), QString::number(newest.lines));
        EXPECT_EQ(cell(table, 0, RecordWindow::kDayHitsColumn), QString::number(newest.hits));
        EXPECT_EQ(cell(table, 0, RecordWindow::kDayRateColumn), percent(newest.rate()));
        EXPECT_EQ(cell(table, 0, RecordWindow::kDayChanceColumn), percent(newest.chanceRate()));
        // The table's last row is the oldest day of the replay.
        EXPECT_EQ(cell(table, days - 1, RecordWindow::kDateColumn), QStringLiteral("2026-12-01"));
    };
    expectPlotsOf(record.plans[0]);

    // The second plan through its list, the third through its row.
    window->planList().setCurrentIndex(1);
    expectPlotsOf(record.plans[1]);
    EXPECT_EQ(figures.currentIndex().row(), 1);
    QTest::mouseClick(figures.viewport(), Qt::LeftButton, {},
                      figures.visualRect(figures.model()->index(2, RecordWindow::kClosedColumn)).center());
    EXPECT_EQ(window->planList().currentIndex(), 2);
    expectPlotsOf(record.plans[2]);

    // The same plan stays chosen when the next record comes.
    view->showRecord(replayedRecord(RecordSpan::lastWeek));
    EXPECT_EQ(window->planList().currentText(), QStringLiteral("前2名5*5注"));

    // The picture shows the plots: the observed rate and the hits in the
    // accent colour, the band's fill.
    window->planList().setCurrentIndex(0);
    // Gives the charts time to repaint for plan 0 before they are grabbed.
    QTest::qWait(50);
    const QImage rate = window->rateChart().grab().toImage();
    const QImage days = window->dayChart().grab().toImage();
    // The colour checks use hasColour's tolerance, so antialiased edges still count.
    EXPECT_TRUE(hasColour(rate, palette::kAccentColor));
    EXPECT_TRUE(hasColour(rate, palette::kChanceBandColor));
    EXPECT_TRUE(hasColour(days, palette::kAccentColor));
    const QString picture = QStringLiteral(VELMORA_BINARY_DIR "/tests/ui/record-window.png");
    // The saved picture is for viewing by hand; only a failed save fails the test.
    EXPECT_TRUE(window->grab().save(picture)) << picture.toStdString();
}

TEST_F(RecordWindowTest, AFailureIsSaidInTheStatusLine)
{
    // The message is shown verbatim in the status line.
    view->showFailure("无法读取开奖存档：磁盘已满");
    EXPECT_EQ(window->statusLabel().text(), QStringLiteral("无法读取开奖存档：磁盘已满"));
}

// The window over the logic, as the program has it: made when it is first
// opened; the spans chosen in the window are replayed over the kept draws,
// and a new draw reaches the plots.
TEST(RecordWindowProgramTest, SpansChosenAndNewDrawsReachThePlots)
{
    auto kept = std::make_shared<KeptDraws>();
    // 960 draws numbered from 1130001, so the newest is 1130960, the end of the range the status
    // shows.
    kept->add(simulatedDraws(40 * 24, 1130001, 9 * 60, 60));
    QPointer<RecordWindow> window;
    // The view makes the window only through this factory, which also stores it in the QPointer,
    // so a null pointer shows that it has not been made.
    RecordWindowView view([&window] { return window = new RecordWindow(); });
    velmora::testing::QueuedUiThread ui;
    RecordController controller(
        view, std::make_unique<velmora::testing::InlineJobRunner>(), ui,
        [kept] { return std::make_unique<MemoryRecordSource>(kept); }, [] { return threePlans(); });
    // A draw notice while the window is closed must not create it.
    controller.drawsKept(false);
    EXPECT_FALSE(window);

    view.openWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Until the queued UI work runs, the status shows the replay in progress.
    EXPECT_EQ(window->statusLabel().text(), QStringLiteral("正在重放近30天的开奖……"));
    ui.runPending();
    EXPECT_TRUE(window->statusLabel().text().startsWith(QStringLiteral("近30天：共705期，1130256 至 1130960")));
    EXPECT_EQ(window->dayLinesSet().count(), 30);

    window->spanList().setFocus();
    // Up steps from the 30-day choice to the 7-day one, which replays and leaves 7 bars and 7
    // rows; Down then steps back to 30.
    QTest::keyClick(&window->spanList(), Qt::Key_Up);
    ui.runPending();
    EXPECT_TRUE(window->statusLabel().text().startsWith(QStringLiteral("近7天：共153期，1130808 至 1130960")));
    EXPECT_EQ(window->dayLinesSet().count(), 7);
    EXPECT_EQ(window->dayTable().model()->rowCount(), 7);

    QTest::keyClick(&window->spanList(), Qt::Key_Down);
    ui.runPending();
    EXPECT_EQ(window->dayLinesSet().count(), 30);

    // Three more draws, all of 2027-01-10: the plot goes on to the lines they
    // closed and the newest day's bar grows.
    const int linesBefore = static_cast<int>(window->observedRateSeries().points().back().x());
    // Index 29 is the newest of the 30 day bars.
    const qreal dayBefore = window->dayLinesSet().at(29);
    // 963 draws made with the same arguments, of which only the last three, 1130961 to 1130963,
    // are added to the kept ones.
    const std::vector<DrawRecord> more = simulatedDraws(40 * 24 + 3, 1130001, 9 * 60, 60);
    kept->add({more.end() - 3, more.end()});
    controller.drawsKept(false);
    ui.runPending();
    ASSERT_TRUE(controller.record());
    const PlanRecord& plan = controller.record()->plans[0];
    // The controller's new record has closed more lines than the plot showed before, and the
    // plot's last point follows it.
    EXPECT_GT(plan.figures.closed, linesBefore);
    EXPECT_EQ(window->observedRateSeries().points().back().x(), plan.figures.closed);
    EXPECT_EQ(window->dayLinesSet().count(), 30);
    EXPECT_EQ(window->dayLinesSet().at(29), plan.days.back().lines);
    EXPECT_GT(window->dayLinesSet().at(29), dayBefore);
    EXPECT_TRUE(window->statusLabel().text().contains(QStringLiteral("至 1130963")));

    window->close();
    // Closing the window tells the controller it is no longer open.
    EXPECT_FALSE(controller.isOpen());
    // The window has no parent, so the test deletes it itself.
    delete window.data();
}

}  // namespace
}  // namespace velmora::ui
