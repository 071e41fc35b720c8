/*
 * Builds the long-term record window: span and plan choosers, a table of every plan's figures
 * against chance, a rate chart with a chance band, a per-day bar and line chart and a per-day
 * table. showRecord stores a LongTermRecord, refills the figures model and the plan combo, then
 * calls showPlan, which redraws both charts and the day table for one plan. The plan combo and the
 * figures table's current row are kept in step: a row chosen in the table sets the combo, and a
 * combo change selects the row and redraws. Choosing a span only emits spanChosen; new data
 * arrives through the next showRecord.
 */
#include "shell/ui/record/record_window.h"

#include <QAbstractTableModel>
#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "board/plan_statistics.h"
#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/palette.h"
#include "shell/ui/theme/side_window.h"
#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

namespace {

// Table heights below are counted in rows of this height, so a row count maps to pixels.
constexpr int kRowHeight = kSideTableRowHeight;
// The first lines swing between 0 and 100 %; the rate axis fits the rates
// after these, so that the band stays readable.
constexpr int kLinesBeforeFitting = 20;

QString percent(double fraction)
{
    return QString::fromStdString(percentText(fraction * 100.0)) + QLatin1Char('%');
}

QString verdictText(ChanceVerdict verdict)
{
    return QString::fromStdString(chanceVerdictText(verdict));
}

// Only the two significant verdicts get a colour; noSignificantDifference breaks out to the plain
// ink colour.
QColor verdictColor(ChanceVerdict verdict)
{
    switch (verdict) {
    case ChanceVerdict::aboveChance:
        return QColor(palette::kAccentColor);
    case ChanceVerdict::belowChance:
        return QColor(palette::kBlueButtonBottom);
    case ChanceVerdict::noSignificantDifference:
        break;
    }
    return QColor(palette::kInkColor);
}

// A step of 1, 2 or 5 times a power of ten that cuts the span into about
// `parts` pieces.
double niceStep(double span, int parts)
{
    // The 1e-9 floor keeps log10 away from a zero or negative span. Example: span 37 in 5 parts
    // gives rough 7.4 and power 1; 1, 2 and 5 all fall short, so the step is 10.
    const double rough = std::max(span / parts, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    // Reached when rough is more than 5 times its power, as with 7.4 above.
    return 10.0 * power;
}

// The axis from low to high, both moved out to a tick, the ticks at round
// values (whole numbers for counts), and no further out than the limits.
void fitAxis(QValueAxis& axis, double low, double high, int parts, double lowest, double highest, bool counts)
{
    // For counts the step never drops below 1, so count ticks stay on whole numbers.
    const double step = counts ? std::max(1.0, niceStep(high - low, parts)) : niceStep(high - low, parts);
    // A step under 1 needs a decimal in the labels, otherwise neighbouring ticks would print the
    // same value.
    axis.setLabelFormat(step < 1.0 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    axis.setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 puts ticks on multiples of step, matching the floor and ceil rounding of the
    // range below.
    axis.setTickAnchor(0.0);
    axis.setTickInterval(step);
    // Example: low 42.3, high 57.9, 5 parts: rough 3.12, step 5, range 40 to 60, then clamped to
    // lowest and highest.
    axis.setRange(std::max(lowest, std::floor(low / step) * step), std::min(highest, std::ceil(high / step) * step));
}

// "2026-12-01" as "12-01" on the day axis.
QString shortDay(std::int64_t day)
{
    const QString text = QString::fromStdString(dayText(day));
    // The unknown day keeps its full text; any other day drops its first five characters, the year
    // and dash.
    return day == kUnknownDay ? text : text.mid(5);
}

}  // namespace

// Every plan's figures against chance, one row a plan.
class PlanFiguresModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A full reset, since the whole list is replaced; names and figures sit in parallel vectors
    // indexed by row.
    void setPlans(const std::vector<PlanRecord>& plans)
    {
        beginResetModel();
        m_names.clear();
        m_figures.clear();
        for (const PlanRecord& plan : plans) {
            m_names.push_back(QString::fromStdString(plan.name));
            m_figures.push_back(plan.figures);
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : static_cast<int>(m_figures.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : RecordWindow::kFiguresColumns;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row check keeps the vector reads in range; row and column come from this model's own
        // counts.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const ChanceFigures& f = m_figures[static_cast<std::size_t>(index.row())];
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            switch (column) {
            case RecordWindow::kPlanColumn:
                return m_names[static_cast<std::size_t>(index.row())];
            case RecordWindow::kClosedColumn:
                return f.closed;
            case RecordWindow::kHitsColumn:
                return f.hits;
            case RecordWindow::kMissesColumn:
                return f.misses;
            case RecordWindow::kRateColumn:
                return percent(f.hitRate);
            case RecordWindow::kIntervalColumn:
                return percent(f.wilsonLow) + QStringLiteral("～") + percent(f.wilsonHigh);
            case RecordWindow::kChanceColumn:
                return percent(f.chanceRate);
            case RecordWindow::kVerdictColumn:
                return verdictText(f.verdict);
            case RecordWindow::kLongestRunColumn:
                return f.longestMissRun;
            case RecordWindow::kMedianRunColumn:
                return f.chanceMedianLongestMissRun;
            // The last column, current miss run, is served by the default branch.
            default:
                return f.currentMissRun;
            }
        case Qt::ForegroundRole:
            // Only the verdict column takes the verdict's colour; every other cell is drawn in
            // ink.
            return column == RecordWindow::kVerdictColumn ? verdictColor(f.verdict) : QColor(palette::kInkColor);
        case Qt::FontRole:
            if (column == RecordWindow::kPlanColumn || column == RecordWindow::kVerdictColumn)
                return uiFont(FontFace::YaHei, 12, true);
            // An empty variant leaves the view's own font in place.
            return {};
        case Qt::TextAlignmentRole:
            if (column == RecordWindow::kPlanColumn || column == RecordWindow::kVerdictColumn)
                return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // Titles follow the order of RecordWindow's column constants; the bound check uses
        // kFiguresColumns, so that count has to stay within these eleven entries.
        static const char* const kTitles[] = {"计划",     "已结束",   "中",         "挂",       "实际中奖率", "95%区间",
                                              "随机中奖率", "对照结论", "最长连挂", "随机中位数", "当前连挂"};
        return section >= 0 && section < RecordWindow::kFiguresColumns ? QString::fromUtf8(kTitles[section])
                                                                       : QVariant();
    }

private:
    std::vector<QString> m_names;
    std::vector<ChanceFigures> m_figures;
};

// One plan's days, newest first.
class DayTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setDays(const std::vector<RecordDay>& oldestFirst)
    {
        beginResetModel();
        // Stored reversed, so row 0 is the newest day while the caller's vector stays oldest
        // first.
        m_days.assign(oldestFirst.rbegin(), oldestFirst.rend());
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_days.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : RecordWindow::kDayColumns;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const RecordDay& day = m_days[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case RecordWindow::kDateColumn:
                return QString::fromStdString(dayText(day.day));
            case RecordWindow::kDayLinesColumn:
                return day.lines;
            case RecordWindow::kDayHitsColumn:
                return day.hits;
            case RecordWindow::kDayRateColumn:
                return percent(day.rate());
            default:
                // The last column, the day's chance rate, is served by the default branch.
                return percent(day.chanceRate());
            }
        case Qt::TextAlignmentRole:
            return index.column() == RecordWindow::kDateColumn
                ? QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter)
                : QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // Five titles, in the order of RecordWindow's day column constants and bounded by
        // kDayColumns.
        static const char* const kTitles[] = {"日期", "结束期数", "中奖期数", "当天中奖率", "随机中奖率"};
        return section >= 0 && section < RecordWindow::kDayColumns ? QString::fromUtf8(kTitles[section]) : QVariant();
    }

private:
    std::vector<RecordDay> m_days;
};

namespace {

QChart* makeChart(const QString& title)
{
    // Created without a parent; the QChartView built by makeChartView takes ownership of it.
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(uiFont(FontFace::YaHei, 13, true));
    chart->setTitleBrush(QColor(palette::kInkColor));
    chart->setBackgroundRoundness(3);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->legend()->setFont(uiFont(FontFace::YaHei, 11));
    chart->legend()->setLabelColor(QColor(palette::kInkColor));
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

void styleAxis(QAbstractAxis& axis, const QString& title)
{
    axis.setTitleText(title);
    axis.setTitleFont(uiFont(FontFace::YaHei, 11));
    axis.setTitleBrush(QColor(palette::kMutedInkColor));
    axis.setLabelsFont(uiFont(FontFace::YaHei, 11));
    axis.setLabelsColor(QColor(palette::kMutedInkColor));
    axis.setGridLineColor(QColor(palette::kGridLineColor));
    axis.setLinePenColor(QColor(palette::kBorderColor));
}

QChartView* makeChartView(QChart* chart, const char* name, QWidget* parent)
{
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromUtf8(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(480, 300);
    view->setStyleSheet(QStringLiteral("QChartView { border: 1px solid #cfd7e3; background: #ffffff; }"));
    return view;
}

}  // namespace

RecordWindow::RecordWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setUpSideWindow(*this, QStringLiteral("战绩窗口"), QStringLiteral("长期战绩"));

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(caption(QStringLiteral("范围"), this));
    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("组合框_战绩范围"));
    // Each item carries the span enum as int data, so findData and spanChosen work on the value
    // rather than the shown text.
    for (RecordSpan span : kRecordSpans)
        m_span->addItem(QString::fromStdString(recordSpanText(span)), static_cast<int>(span));
    // The window starts on the last-month span until a record says otherwise.
    m_span->setCurrentIndex(m_span->findData(static_cast<int>(RecordSpan::lastMonth)));
    top->addWidget(m_span);
    top->addSpacing(10);
    top->addWidget(caption(QStringLiteral("计划"), this));
    m_plan = new QComboBox(this);
    m_plan->setObjectName(QStringLiteral("组合框_战绩计划"));
    m_plan->setMinimumWidth(150);
    top->addWidget(m_plan);
    top->addSpacing(14);
    m_status = mutedLabel(QStringLiteral("标签_战绩状态"), this);
    top->addWidget(m_status, 1);

    m_figuresModel = new PlanFiguresModel(this);
    m_figures = new QTableView(this);
    m_figures->setObjectName(QStringLiteral("表格_战绩对照"));
    styleTable(*m_figures, TableRows::selectable);
    m_figures->setSelectionMode(QAbstractItemView::SingleSelection);
    m_figures->setModel(m_figuresModel);
    m_figures->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_figures->horizontalHeader()->setSectionResizeMode(kPlanColumn, QHeaderView::ResizeToContents);
    m_figures->horizontalHeader()->setSectionResizeMode(kIntervalColumn, QHeaderView::ResizeToContents);
    m_figures->horizontalHeader()->setSectionResizeMode(kVerdictColumn, QHeaderView::ResizeToContents);
    m_figures->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tall enough for six rows plus the header; more plans scroll.
    m_figures->setFixedHeight(kRowHeight * 6 + m_figures->horizontalHeader()->sizeHint().height() + 2);

    buildRateChart();
    buildDayChart();

    m_daysModel = new DayTableModel(this);
    m_days = new QTableView(this);
    m_days->setObjectName(QStringLiteral("表格_每日战绩"));
    styleTable(*m_days, TableRows::selectable);
    // The day table only shows data, so it takes neither selection nor focus.
    m_days->setSelectionMode(QAbstractItemView::NoSelection);
    m_days->setFocusPolicy(Qt::NoFocus);
    m_days->setModel(m_daysModel);
    m_days->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_days->setMinimumHeight(kRowHeight * 5 + m_days->horizontalHeader()->sizeHint().height() + 2);

    auto* note = mutedLabel(QStringLiteral("标签_战绩说明"), this);
    note->setText(
        QStringLiteral("每一行计划以结束它的那一期的开奖日期计入当天。阴影是随机选择时实际中奖率在同样多的已结束期数下"
                       "95%落在其中的范围；曲线走出阴影，对照结论才会是显著。计划只是随机选择，过去的中奖不能预测以后的开奖。"));
    note->setWordWrap(true);
    note->setFont(uiFont(FontFace::YaHei, 11));

    auto* charts = new QHBoxLayout;
    charts->setSpacing(12);
    charts->addWidget(m_rateView, 1);
    charts->addWidget(m_dayView, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(caption(QStringLiteral("各计划与随机对照"), this));
    layout->addWidget(m_figures);
    layout->addLayout(charts, 3);
    layout->addWidget(caption(QStringLiteral("每日战绩（最新在上）"), this));
    layout->addWidget(m_days, 2);
    layout->addWidget(note);

    resize(1120, 900);

    // activated fires only on a user choice, so showRecord setting the span box in code does not
    // emit spanChosen again.
    connect(m_span, &QComboBox::activated, this, [this](int index) {
        emit spanChosen(static_cast<RecordSpan>(m_span->itemData(index).toInt()));
    });
    // showRecord blocks this while it refills the combo, so clearing and adding items does not
    // redraw once per item.
    connect(m_plan, &QComboBox::currentIndexChanged, this, [this](int index) { showPlan(index); });
    // A row chosen in the table moves the combo, whose change calls showPlan, which selects that
    // same row; setting the combo to its current index emits nothing, so the round trip ends
    // there.
    connect(m_figures->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_plan->setCurrentIndex(current.row());
            });
}

RecordWindow::~RecordWindow() = default;

void RecordWindow::buildRateChart()
{
    QChart* chart = makeChart(QStringLiteral("实际中奖率与随机"));
    m_bandLow = new QLineSeries(chart);
    m_bandHigh = new QLineSeries(chart);
    // The band fills between the high and low line series; both are children of the chart.
    m_band = new QAreaSeries(m_bandHigh, m_bandLow);
    m_band->setName(QStringLiteral("随机95%范围"));
    m_band->setBrush(QColor(palette::kChanceBandColor));
    m_band->setPen(QPen(QColor(palette::kBorderColor), 1));
    m_chance = new QLineSeries;
    m_chance->setName(QStringLiteral("随机中奖率"));
    m_chance->setPen(QPen(QColor(palette::kMutedInkColor), 1.5, Qt::DashLine));
    m_observed = new QLineSeries;
    m_observed->setName(QStringLiteral("实际中奖率"));
    m_observed->setPen(QPen(QColor(palette::kAccentColor), 2));
    // Added in this order, so the band is drawn beneath the chance and observed lines.
    chart->addSeries(m_band);
    chart->addSeries(m_chance);
    chart->addSeries(m_observed);

    m_rateX = new QValueAxis;
    styleAxis(*m_rateX, QStringLiteral("已结束期数"));
    // Whole-number labels for the closed-lines axis until showPlan sets its ticks.
    m_rateX->setLabelFormat(QStringLiteral("%d"));
    m_rateY = new QValueAxis;
    styleAxis(*m_rateY, QStringLiteral("中奖率 %"));
    chart->addAxis(m_rateX, Qt::AlignBottom);
    chart->addAxis(m_rateY, Qt::AlignLeft);
    // Each series is attached to both axes after the axes have been added to the chart.
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(m_band), static_cast<QAbstractSeries*>(m_chance),
                                    static_cast<QAbstractSeries*>(m_observed)}) {
        series->attachAxis(m_rateX);
        series->attachAxis(m_rateY);
    }
    m_rateView = makeChartView(chart, "图表_中奖率", this);
}

void RecordWindow::buildDayChart()
{
    QChart* chart = makeChart(QStringLiteral("每日结束与中奖"));
    m_dayLines = new QBarSet(QStringLiteral("结束期数"));
    m_dayLines->setColor(QColor(palette::kClosedLinesColor));
    m_dayLines->setBorderColor(QColor(palette::kClosedLinesColor));
    m_dayHits = new QBarSet(QStringLiteral("中奖期数"));
    m_dayHits->setColor(QColor(palette::kAccentColor));
    m_dayHits->setBorderColor(QColor(palette::kAccentColor));
    auto* bars = new QBarSeries;
    bars->append(m_dayLines);
    bars->append(m_dayHits);
    // Leaves a gap between neighbouring days' bar groups.
    bars->setBarWidth(0.8);
    m_dayRate = new QLineSeries;
    m_dayRate->setName(QStringLiteral("当天中奖率"));
    m_dayRate->setPen(QPen(QColor(palette::kInkColor), 1.6));
    m_dayRate->setPointsVisible(true);
    m_dayChance = new QLineSeries;
    m_dayChance->setName(QStringLiteral("当天随机中奖率"));
    m_dayChance->setPen(QPen(QColor(palette::kMutedInkColor), 1.5, Qt::DashLine));
    chart->addSeries(bars);
    chart->addSeries(m_dayRate);
    chart->addSeries(m_dayChance);

    // Days sit at 0, 1, 2...; the axis names some of them, as many as fit.
    m_dayX = new QCategoryAxis;
    styleAxis(*m_dayX, QString());
    // Labels sit on the category values, so the label placed at i lines up with day i's bars.
    m_dayX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_dayX->setStartValue(-1.0);
    m_dayCount = new QValueAxis;
    styleAxis(*m_dayCount, QStringLiteral("期数"));
    auto* dayRate = new QValueAxis;
    styleAxis(*dayRate, QStringLiteral("中奖率 %"));
    // The day rate axis stays fixed at 0 to 100; only the count axis is refitted per plan.
    dayRate->setRange(0, 100);
    dayRate->setLabelFormat(QStringLiteral("%.0f"));
    dayRate->setGridLineVisible(false);
    chart->addAxis(m_dayX, Qt::AlignBottom);
    chart->addAxis(m_dayCount, Qt::AlignLeft);
    chart->addAxis(dayRate, Qt::AlignRight);
    bars->attachAxis(m_dayX);
    bars->attachAxis(m_dayCount);
    // The two rate lines share the day axis with the bars but use the right-hand percentage axis.
    for (QLineSeries* series : {m_dayRate, m_dayChance}) {
        series->attachAxis(m_dayX);
        series->attachAxis(dayRate);
    }
    m_dayView = makeChartView(chart, "图表_每日战绩", this);
}

void RecordWindow::openWindow()
{
    // opened is emitted on every call, even when the window was already showing, so the owner can
    // refresh.
    bringToFront(*this);
    emit opened();
}

void RecordWindow::setStatusText(const QString& text)
{
    m_status->setText(text);
}

void RecordWindow::showRecord(const LongTermRecord& record)
{
    // The chosen plan's name is kept so the same plan stays chosen when it is still in the new
    // record; if not, findText returns -1 and max with 0 picks the first plan.
    const QString chosen = m_plan->currentText();
    m_record = record;
    m_status->setText(QString::fromStdString(recordRangeText(record)));
    // setCurrentIndex does not emit activated, so this only mirrors the record's span.
    m_span->setCurrentIndex(m_span->findData(static_cast<int>(record.span)));
    m_figuresModel->setPlans(m_record.plans);
    {
        // Blocks currentIndexChanged until the scope ends, so the combo refill does not call
        // showPlan.
        const QSignalBlocker quiet(m_plan);
        m_plan->clear();
        for (const PlanRecord& plan : m_record.plans)
            m_plan->addItem(QString::fromStdString(plan.name));
        m_plan->setCurrentIndex(std::max(0, m_plan->findText(chosen)));
    }
    // Called explicitly because the blocked combo did not signal; with no plans the index is -1
    // and showPlan clears the views.
    showPlan(m_plan->currentIndex());
}

void RecordWindow::showPlan(int index)
{
    // Keeps the table selection in step with the combo; an index of -1 selects nothing.
    if (index >= 0 && index < m_figuresModel->rowCount())
        m_figures->selectRow(index);
    // No plan leads to empty curves and days, so the charts and day table are cleared rather than
    // left on the previous plan.
    const PlanRecord* plan = index >= 0 && static_cast<std::size_t>(index) < m_record.plans.size()
        ? &m_record.plans[static_cast<std::size_t>(index)]
        : nullptr;
    const std::vector<RatePoint> noPoints;
    const std::vector<RecordDay> noDays;
    const std::vector<RatePoint>& curve = plan ? plan->curve : noPoints;
    const std::vector<RecordDay>& days = plan ? plan->days : noDays;

    QList<QPointF> observed, chance, low, high;
    double lowest = 100.0;
    double highest = 0.0;
    for (const RatePoint& point : curve) {
        observed.append({double(point.lines), point.rate * 100.0});
        chance.append({double(point.lines), point.chanceRate * 100.0});
        low.append({double(point.lines), point.band.low * 100.0});
        high.append({double(point.lines), point.band.high * 100.0});
        // Points before kLinesBeforeFitting are drawn but left out of the y range, unless the
        // whole curve is shorter than that. Example: a curve ending at 50 lines fits only points
        // from 20 on; one ending at 12 fits all.
        if (point.lines >= kLinesBeforeFitting || curve.back().lines < kLinesBeforeFitting) {
            lowest = std::min({lowest, point.rate * 100.0, point.band.low * 100.0});
            highest = std::max({highest, point.rate * 100.0, point.band.high * 100.0});
        }
    }
    m_observed->replace(observed);
    m_chance->replace(chance);
    m_bandLow->replace(low);
    m_bandHigh->replace(high);
    // The x axis runs from 0 to the last point's closed lines, at least 1 so an empty curve still
    // has a range.
    const int lines = curve.empty() ? 1 : std::max(1, curve.back().lines);
    const double lineStep = niceStep(lines, 5);
    m_rateX->setTickType(QValueAxis::TicksDynamic);
    m_rateX->setTickAnchor(0.0);
    m_rateX->setTickInterval(lineStep);
    m_rateX->setRange(0, lines);
    // lowest stays above highest only when no point was fitted, that is an empty curve; the axis
    // then shows 0 to 100.
    if (lowest > highest) {
        lowest = 0.0;
        highest = 100.0;
    }
    // A 5 % margin, at least half a point, keeps the lines off the edges. Example: 40 to 60 gives
    // margin 1, fitAxis on 39 to 61 picks step 5 and range 35 to 65, within 0 to 100.
    const double margin = std::max(0.5, (highest - lowest) * 0.05);
    fitAxis(*m_rateY, lowest - margin, highest + margin, 5, 0.0, 100.0, false);

    QList<qreal> dayLines, dayHits;
    QList<QPointF> dayRate, dayChance;
    // Starts at 1 so the count axis has a range even with no days or days with no closed lines.
    int most = 1;
    for (std::size_t i = 0; i < days.size(); ++i) {
        dayLines.append(days[i].lines);
        dayHits.append(days[i].hits);
        dayRate.append({double(i), days[i].rate() * 100.0});
        dayChance.append({double(i), days[i].chanceRate() * 100.0});
        most = std::max(most, days[i].lines);
    }
    // Each bar set is emptied before the new values go in, since appending alone would add to the
    // previous plan's bars.
    m_dayLines->remove(0, m_dayLines->count());
    m_dayLines->append(dayLines);
    m_dayHits->remove(0, m_dayHits->count());
    m_dayHits->append(dayHits);
    m_dayRate->replace(dayRate);
    m_dayChance->replace(dayChance);
    // 1e9 serves only as a loose top clamp; the range is 0 to most, rounded up to a whole-number
    // tick.
    fitAxis(*m_dayCount, 0, most, 4, 0.0, 1e9, true);
    // A label every few days, so that some 8 fit.
    for (const QString& label : m_dayX->categoriesLabels())
        m_dayX->remove(label);
    // Example: 20 days gives (20 + 7) / 8 = 3, so labels fall on days 0, 3, and so on up to 18; 8
    // days or fewer are each labelled.
    const std::size_t step = std::max<std::size_t>(1, (days.size() + 7) / 8);
    for (std::size_t i = 0; i < days.size(); i += step)
        m_dayX->append(shortDay(days[i].day), double(i));
    // Half-unit margins keep the first and last bar groups inside the plot; with no days the range
    // is -0.5 to 0.5.
    m_dayX->setRange(-0.5, std::max(0.5, double(days.size()) - 0.5));
    // The model reverses the days, so the table lists newest first while the charts run oldest to
    // newest.
    m_daysModel->setDays(days);
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    // The close is accepted, and closed lets the owner react to it.
    event->accept();
    emit closed();
}

void RecordWindow::paintEvent(QPaintEvent*)
{
    // The background wash is painted over the whole rect on each paint event, beneath the child
    // widgets.
    QPainter p(this);
    artwork::paintWindowWash(p, rect());
}

}  // namespace velmora::ui
