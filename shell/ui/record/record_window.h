#pragma once

#include <QWidget>

#include "record/long_term_record.h"

class QAreaSeries;
class QBarCategoryAxis;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QTableView;
class QValueAxis;

namespace velmora::ui {

class DayTableModel;
class PlanFiguresModel;

// The long-term record (战绩): a window beside the main window with every
// plan's record against chance over the kept draws of the span chosen at the
// top (7 days, 30 days or all), and for the plan chosen two plots and a table
// of its days: the observed rate after each closed line against the band
// chance alone keeps it in, and one bar group per day with the lines closed,
// the hits and the day's rate beside its chance rate.
class RecordWindow : public QWidget {
    Q_OBJECT
public:
    explicit RecordWindow(QWidget* parent = nullptr);
    ~RecordWindow() override;

    // Shows the window (or brings it to the front) and reports opened().
    void openWindow();

    void setStatusText(const QString& text);
    // Copies the record and names its draws in the status line; the span
    // list follows it and the plan chosen stays chosen while the record has
    // it.
    void showRecord(const LongTermRecord& record);

    QComboBox& spanList() { return *m_span; }
    QComboBox& planList() { return *m_plan; }
    QLabel& statusLabel() { return *m_status; }
    QTableView& figuresTable() { return *m_figures; }
    QTableView& dayTable() { return *m_days; }
    QChartView& rateChart() { return *m_rateView; }
    QChartView& dayChart() { return *m_dayView; }
    // The series of the plots, for what they hold.
    QLineSeries& observedRateSeries() { return *m_observed; }
    QLineSeries& chanceRateSeries() { return *m_chance; }
    QAreaSeries& chanceBandSeries() { return *m_band; }
    QBarSet& dayLinesSet() { return *m_dayLines; }
    QBarSet& dayHitsSet() { return *m_dayHits; }
    QLineSeries& dayRateSeries() { return *m_dayRate; }
    QLineSeries& dayChanceSeries() { return *m_dayChance; }

    // The figures table's columns and the day table's.
    enum FiguresColumn {
        kPlanColumn,
        kClosedColumn,
        kHitsColumn,
        kMissesColumn,
        kRateColumn,
        kIntervalColumn,
        kChanceColumn,
        kVerdictColumn,
        kLongestRunColumn,
        kMedianRunColumn,
        kCurrentRunColumn,
        kFiguresColumns
    };
    enum DayColumn { kDateColumn, kDayLinesColumn, kDayHitsColumn, kDayRateColumn, kDayChanceColumn, kDayColumns };

signals:
    void opened();
    void closed();
    void spanChosen(velmora::RecordSpan span);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildRateChart();
    void buildDayChart();
    void showPlan(int index);

    QComboBox* m_span = nullptr;
    QComboBox* m_plan = nullptr;
    QLabel* m_status = nullptr;
    QTableView* m_figures = nullptr;
    QTableView* m_days = nullptr;
    PlanFiguresModel* m_figuresModel = nullptr;
    DayTableModel* m_daysModel = nullptr;

    QChartView* m_rateView = nullptr;
    QValueAxis* m_rateX = nullptr;
    QValueAxis* m_rateY = nullptr;
    QLineSeries* m_observed = nullptr;
    QLineSeries* m_chance = nullptr;
    QLineSeries* m_bandLow = nullptr;
    QLineSeries* m_bandHigh = nullptr;
    QAreaSeries* m_band = nullptr;

    QChartView* m_dayView = nullptr;
    QCategoryAxis* m_dayX = nullptr;
    QValueAxis* m_dayCount = nullptr;
    QBarSet* m_dayLines = nullptr;
    QBarSet* m_dayHits = nullptr;
    QLineSeries* m_dayRate = nullptr;
    QLineSeries* m_dayChance = nullptr;

    LongTermRecord m_record;
};

}  // namespace velmora::ui
