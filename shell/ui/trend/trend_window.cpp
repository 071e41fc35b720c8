/*
 * Builds the trend window for one position. On the left is a chart of recent draws, newest first;
 * on the right is a table of miss figures for the same position, and above both are position and
 * draw-count pickers and a status line. showTrend feeds both models from a DrawStatistics and a
 * TrendGrid and keeps the chart's scroll place by period. The pickers only emit positionChosen or
 * drawCountChosen, so new figures arrive through a later showTrend call. A badge delegate paints
 * the drawn cars flagged by kDrawnRole, and the chart view draws accent lines joining the drawn
 * cars of neighbouring rows.
 */
#include "shell/ui/trend/trend_window.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "engine/trend/trend_draw.h"
#include "trendview/trend_controller.h"
#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/side_window.h"
#include "shell/ui/window/badge_cell_delegate.h"
#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

namespace {

// This matches the fixed row height that styleTable sets, and it is used to size the miss table so
// every row fits.
constexpr int kRowHeight = kSideTableRowHeight;
constexpr int kDrawnRole = TrendWindow::kDrawnRole;
constexpr int kMarkedRole = TrendWindow::kMarkedRole;

// These are the text colours for the parity and size outcomes, in both the chart and the miss
// table.
constexpr QRgb kOddColor = 0xd8392b;
constexpr QRgb kEvenColor = 0x1f6fd0;
constexpr QRgb kBigColor = 0xd9731a;
constexpr QRgb kSmallColor = 0x2b9a3a;
constexpr QRgb kMarkFill = 0xfde6e3;

QString carText(int car)
{
    // The number is padded to two digits with a zero, so car 3 reads "03" and car 10 reads "10".
    return QStringLiteral("%1").arg(car, 2, 10, QLatin1Char('0'));
}

// Small is handled by the final return, so any value not listed above also gets the small colour.
QColor outcomeColor(DrawOutcome outcome)
{
    switch (outcome) {
    case DrawOutcome::Odd:
        return QColor(kOddColor);
    case DrawOutcome::Even:
        return QColor(kEvenColor);
    case DrawOutcome::Big:
        return QColor(kBigColor);
    case DrawOutcome::Small:
        break;
    }
    return QColor(kSmallColor);
}

// "2026-12-11 13:05:30" as "12-11 13:05"; other texts as they are.
QString shortTime(const std::string& drawTime)
{
    const QString text = QString::fromStdString(drawTime);
    // The text is shortened only in the shape "YYYY-MM-DD hh:mm:ss": at least 16 characters, with
    // '-' at index 4 and a space at index 10. mid(5, 11) then keeps "MM-DD hh:mm", dropping the
    // year and the seconds.
    if (text.size() >= 16 && text[4] == QLatin1Char('-') && text[10] == QLatin1Char(' '))
        return text.mid(5, 11);
    return text;
}

// Paints a badge of the cell's car where the model says it was drawn.
class BadgeDelegate : public BadgeCellDelegate {
public:
    using BadgeCellDelegate::BadgeCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Cells that are not drawn cars, including every non-car column, are painted by the
        // standard delegate with their text and colours.
        if (!index.data(kDrawnRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        paintCellWithoutText(painter, option, index);
        // The badge is a square 4 px smaller than the cell's shorter side. A 30×22 cell gives an
        // 18 px badge with a 14 px font.
        const qreal side = std::min(option.rect.width(), option.rect.height()) - 4;
        // The badge is centred on the cell; the +0.5 offsets put its edges on pixel centres for a
        // crisp antialiased outline.
        const QRectF badge(option.rect.center().x() - side / 2 + 0.5, option.rect.center().y() - side / 2 + 0.5, side,
                           side);
        QFont font = option.font;
        font.setPixelSize(static_cast<int>(side) - 4);
        artwork::paintCarBadge(*painter, badge, index.data(Qt::DisplayRole).toString(), font);
    }
};

}  // namespace

// The chart rows, newest first.
class TrendGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The rows are copied from the grid between beginResetModel and endResetModel, so attached
    // views drop their old indexes and query every cell again.
    void setRows(const TrendGrid& grid)
    {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(grid.rowCount());
        for (std::size_t i = 0; i < grid.rowCount(); ++i)
            m_rows.push_back(grid.row(i));
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // The columns run from kPeriodColumn through kSizeColumn, so the size column is always the
        // last one.
        return parent.isValid() ? 0 : TrendWindow::kSizeColumn + 1;
    }

    // The drawn car of a row, 0 when none.
    int drawnCar(int row) const
    {
        // Rows out of range give 0, so the chart's painter can ask for row + 1 without checking
        // bounds.
        return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)].car : 0;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const TrendRow& row = m_rows[static_cast<std::size_t>(index.row())];
        const int column = index.column();
        // Car columns are those from kFirstCarColumn up to, but not including, kParityColumn. The
        // car is column - kFirstCarColumn + 1, so the first car column is car 1.
        const bool carColumn = column >= TrendWindow::kFirstCarColumn && column < TrendWindow::kParityColumn;
        const int car = column - TrendWindow::kFirstCarColumn + 1;
        switch (role) {
        case Qt::DisplayRole:
            if (column == TrendWindow::kPeriodColumn)
                return QString::fromStdString(row.period);
            if (column == TrendWindow::kTimeColumn)
                return shortTime(row.drawTime);
            if (carColumn)
                return row.car == car ? carText(car) : QString::number(row.misses[static_cast<std::size_t>(car - 1)]);
            // A row with no drawn car (car 0) leaves both the parity and the size cells blank.
            if (row.car == 0)
                return QString();
            // Only the parity and size columns reach this line, so anything that is not the parity
            // column reads the size outcome.
            return QString::fromUtf8(drawOutcomeText(column == TrendWindow::kParityColumn ? row.parity : row.size));
        case kDrawnRole:
            // True only in the drawn car's own column; the delegate uses this to choose the badge
            // over plain text.
            return carColumn && row.car == car;
        case Qt::ForegroundRole:
            if (carColumn)
                return QColor(0xa3adbd);
            if (column == TrendWindow::kParityColumn)
                return outcomeColor(row.parity);
            if (column == TrendWindow::kSizeColumn)
                return outcomeColor(row.size);
            return QColor(artwork::kInkColor);
        case Qt::FontRole:
            if (column == TrendWindow::kParityColumn || column == TrendWindow::kSizeColumn)
                return uiFont(FontFace::YaHei, 12, true);
            return {};
        case Qt::TextAlignmentRole:
            return Qt::AlignCenter;
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        if (section == TrendWindow::kPeriodColumn)
            return QStringLiteral("期号");
        if (section == TrendWindow::kTimeColumn)
            return QStringLiteral("时间");
        if (section == TrendWindow::kParityColumn)
            return QStringLiteral("单双");
        if (section == TrendWindow::kSizeColumn)
            return QStringLiteral("大小");
        // Any other section is a car column and is titled with its two-digit car number.
        return carText(section - TrendWindow::kFirstCarColumn + 1);
    }

private:
    std::vector<TrendRow> m_rows;
};

// The figures of one position: its ten cars, then 单 双 大 小.
class MissTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The table has one row per car, followed by one row per draw outcome.
    static constexpr int kRows = kCarCount + static_cast<int>(kDrawOutcomes.size());

    // The figures are copied for each car and each outcome of the chosen position, along with the
    // largest miss of each group, which marked compares against.
    void setFigures(const DrawStatistics& statistics, int position)
    {
        beginResetModel();
        for (int car = 1; car <= kCarCount; ++car)
            m_figures[static_cast<std::size_t>(car - 1)] = statistics.car(position, car);
        for (std::size_t i = 0; i < kDrawOutcomes.size(); ++i)
            m_figures[kCarCount + i] = statistics.outcome(position, kDrawOutcomes[i]);
        m_largestCar = statistics.largestCarMiss(position);
        m_largestOutcome = statistics.largestOutcomeMiss(position);
        // With no draws the figures are all empty, so data() marks no cell even if the largest
        // misses happen to match.
        m_hasDraws = statistics.draws() > 0;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

    // A row is marked when its current miss equals its own group's largest (cars against cars,
    // outcomes against outcomes) and that largest is above 0. Ties mark several rows: with a
    // largest car miss of 12, two cars at 12 are both marked.
    bool marked(int row) const
    {
        const MissFigures& figures = m_figures[static_cast<std::size_t>(row)];
        const int largest = row < kCarCount ? m_largestCar : m_largestOutcome;
        return largest > 0 && figures.currentMiss == largest;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= kRows)
            return {};
        const int row = index.row();
        const MissFigures& figures = m_figures[static_cast<std::size_t>(row)];
        // Only the current-miss column (2) is ever highlighted, even though marked() depends only
        // on the row.
        const bool isMark = m_hasDraws && index.column() == 2 && marked(row);
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case 0:
                // Rows below kCarCount are labelled with their car number, and the rest with the
                // text of the outcome at row - kCarCount.
                return row < kCarCount
                    ? carText(row + 1)
                    : QString::fromUtf8(drawOutcomeText(kDrawOutcomes[static_cast<std::size_t>(row - kCarCount)]));
            case 1:
                return figures.appearances;
            case 2:
                return figures.currentMiss;
            default:
                return figures.longestMiss;
            }
        case kDrawnRole:
            // Car labels in column 0 count as drawn, so the shared delegate paints each one as a
            // badge; outcome labels stay coloured text.
            return index.column() == 0 && row < kCarCount;
        case kMarkedRole:
            return isMark;
        case Qt::ForegroundRole:
            if (isMark)
                return QColor(artwork::kAccentColor);
            if (index.column() == 0 && row >= kCarCount)
                return outcomeColor(kDrawOutcomes[static_cast<std::size_t>(row - kCarCount)]);
            return QColor(artwork::kInkColor);
        case Qt::BackgroundRole:
            if (isMark)
                return QColor(kMarkFill);
            return {};
        case Qt::FontRole:
            if (isMark || (index.column() == 0 && row >= kCarCount))
                return uiFont(FontFace::YaHei, 12, true);
            return {};
        case Qt::TextAlignmentRole:
            return Qt::AlignCenter;
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // The four titles match columns 0 to 3: label, appearances, current miss and longest miss.
        static const char* const kTitles[] = {"号码", "出现次数", "当前遗漏", "最大遗漏"};
        return section >= 0 && section < 4 ? QString::fromUtf8(kTitles[section]) : QVariant();
    }

private:
    // Value-initialised, so every figure reads zero until setFigures is called for the first time.
    std::array<MissFigures, kRows> m_figures{};
    int m_largestCar = 0;
    int m_largestOutcome = 0;
    bool m_hasDraws = false;
};

namespace {

// The chart, with the drawn cars of neighbouring rows joined by a line, as
// trend charts draw them.
class TrendTable : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The cells are painted first, so the joining lines lie on top of them.
        QTableView::paintEvent(event);
        const auto* grid = dynamic_cast<const TrendGridModel*>(model());
        if (!grid || grid->rowCount() < 2)
            return;
        // The range reaches one row beyond each visible edge, so a line from an off-screen row
        // into the viewport is still drawn. rowAt returns -1 below the last row, and then the
        // range runs to the final row.
        const int first = std::max(0, rowAt(0) - 1);
        int last = rowAt(viewport()->height());
        last = last < 0 ? grid->rowCount() - 1 : std::min(grid->rowCount() - 1, last + 1);
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        // Each pass joins a row to the next one, which is why the loop stops one short of last.
        for (int row = first; row < last; ++row) {
            const int a = grid->drawnCar(row);
            const int b = grid->drawnCar(row + 1);
            // A row without a drawn car breaks the line instead of being bridged.
            if (a == 0 || b == 0)
                continue;
            const QRect from = visualRect(grid->index(row, TrendWindow::kFirstCarColumn + a - 1));
            const QRect to = visualRect(grid->index(row + 1, TrendWindow::kFirstCarColumn + b - 1));
            const QPointF start = QRectF(from).center();
            const QPointF end = QRectF(to).center();
            const QPointF step = end - start;
            const qreal length = std::hypot(step.x(), step.y());
            if (length < 1)
                continue;
            // Stop at the badges' edges, so the line runs between them.
            const qreal half = (std::min(from.width(), from.height()) - 4) / 2.0 + 1;
            // Dividing by the larger of the step's components finds where the line leaves a square
            // of that half-size around the centre. For a step of (60, 22), the length is about
            // 63.9 and reach = 10 / 60 × 63.9 ≈ 10.65.
            const qreal reach = half / std::max(std::abs(step.x()), std::abs(step.y())) * length;
            // Badges that are too close to leave a visible gap between them get no line.
            if (2 * reach >= length)
                continue;
            const QPointF unit = step / length;
            p.setPen(QPen(QColor(artwork::kAccentColor), 1.4));
            p.drawLine(start + unit * reach, end - unit * reach);
        }
    }
};

}  // namespace

TrendWindow::TrendWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setUpSideWindow(*this, QStringLiteral("走势窗口"), QStringLiteral("走势图与遗漏"));

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(caption(QStringLiteral("名次"), this));
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("组合框_走势名次"));
    for (int position = 1; position <= kPositionCount; ++position)
        m_position->addItem(QString::fromStdString(positionName(position)), position);
    top->addWidget(m_position);
    top->addSpacing(10);
    top->addWidget(caption(QStringLiteral("期数"), this));
    m_drawCount = new QComboBox(this);
    m_drawCount->setObjectName(QStringLiteral("组合框_走势期数"));
    for (int count : kTrendDrawCounts)
        m_drawCount->addItem(QString::number(count), count);
    // If the default count is not in kTrendDrawCounts, findData returns -1 and the combo is left
    // with no current item.
    m_drawCount->setCurrentIndex(m_drawCount->findData(kDefaultTrendDraws));
    top->addWidget(m_drawCount);
    top->addSpacing(14);
    m_status = mutedLabel(QStringLiteral("标签_走势状态"), this);
    top->addWidget(m_status, 1);

    m_gridModel = new TrendGridModel(this);
    m_grid = new TrendTable(this);
    m_grid->setObjectName(QStringLiteral("表格_走势图"));
    styleTable(*m_grid, TableRows::fixed);
    m_grid->setModel(m_gridModel);
    // The delegate is parented to the view, which deletes it along with itself.
    m_grid->setItemDelegate(new BadgeDelegate(m_grid));
    m_grid->setShowGrid(true);
    m_grid->setColumnWidth(kPeriodColumn, 96);
    m_grid->setColumnWidth(kTimeColumn, 84);
    for (int column = kFirstCarColumn; column < kParityColumn; ++column)
        m_grid->setColumnWidth(column, 30);
    m_grid->setColumnWidth(kParityColumn, 44);
    m_grid->setColumnWidth(kSizeColumn, 44);
    // The scrollbar is always shown so its width, which is added into gridWidth below, is always
    // reserved and the car columns never shift.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_missModel = new MissTableModel(this);
    m_miss = new QTableView(this);
    m_miss->setObjectName(QStringLiteral("表格_遗漏"));
    styleTable(*m_miss, TableRows::fixed);
    m_miss->setModel(m_missModel);
    m_miss->setItemDelegate(new BadgeDelegate(m_miss));
    m_miss->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label column is 56 px and the three figure columns are 76 px each. Together with the 2
    // px frame this gives the missWidth of 286 used below.
    for (int column = 0; column < 4; ++column)
        m_miss->setColumnWidth(column, column == 0 ? 56 : 76);

    m_missCaption = caption(QString(), this);
    m_missCaption->setObjectName(QStringLiteral("标签_遗漏标题"));
    auto* legend = mutedLabel(QString(), this);
    legend->setText(QStringLiteral("当前遗漏标红的，是遗漏最久的号码与单双大小"));
    legend->setWordWrap(true);
    legend->setFont(uiFont(FontFace::YaHei, 11));

    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    side->addWidget(m_missCaption);
    side->addWidget(m_miss);
    side->addWidget(legend);
    side->addStretch(1);
    const int missWidth = 56 + 3 * 76 + 2;
    // The height fits every row at 22 px, plus the header and frame, so the table never needs to
    // scroll.
    m_miss->setFixedSize(missWidth, kRowHeight * MissTableModel::kRows + m_miss->horizontalHeader()->sizeHint().height() + 2);
    legend->setFixedWidth(missWidth);

    auto* gridSide = new QVBoxLayout;
    gridSide->setSpacing(6);
    gridSide->addWidget(caption(QStringLiteral("走势图（最新在上）"), this));
    gridSide->addWidget(m_grid, 1);
    // The minimum width is the sum of the fixed column widths (96 + 84, 30 px per car, 2 × 44),
    // plus the scrollbar and the frame, so every column stays visible without horizontal
    // scrolling.
    const int gridWidth = 96 + 84 + 30 * kCarCount + 2 * 44 + m_grid->verticalScrollBar()->sizeHint().width() + 2;
    m_grid->setMinimumWidth(gridWidth);

    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    body->addLayout(gridSide, 1);
    body->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    // The starting width covers both parts plus 14 px three times: the left and right margins and
    // the spacing between the two parts.
    resize(gridWidth + missWidth + 14 * 3, 700);

    // activated fires only on a choice made by the user, so showTrend's setCurrentIndex calls
    // never echo back as new requests.
    connect(m_position, &QComboBox::activated, this,
            [this](int index) { emit positionChosen(m_position->itemData(index).toInt()); });
    connect(m_drawCount, &QComboBox::activated, this,
            [this](int index) { emit drawCountChosen(m_drawCount->itemData(index).toInt()); });
}

TrendWindow::~TrendWindow() = default;

void TrendWindow::openWindow()
{
    // bringToFront shows or restores the window first, and only then does opened go out, for
    // whatever reacts to the window's opening.
    bringToFront(*this);
    emit opened();
}

void TrendWindow::setStatusText(const QString& text)
{
    m_status->setText(text);
}

void TrendWindow::showTrend(const DrawStatistics& statistics, const TrendGrid& grid)
{
    // Both combos are synchronised to what the data describe. A draw count that is not in the list
    // leaves the draw-count combo unchanged.
    const int position = grid.position();
    m_position->setCurrentIndex(m_position->findData(position));
    if (const int index = m_drawCount->findData(static_cast<int>(statistics.maxDraws())); index >= 0)
        m_drawCount->setCurrentIndex(index);
    // A chart scrolled down stays on the draw it showed at the top; one at
    // the top shows the newest draw.
    QString topPeriod;
    // The period at the top visible row is remembered only when the chart is scrolled down; at the
    // top, topPeriod stays empty and the chart shows the newest row.
    if (m_grid->verticalScrollBar()->value() > 0) {
        const int top = m_grid->rowAt(0);
        topPeriod = m_gridModel->data(m_gridModel->index(top, kPeriodColumn), Qt::DisplayRole).toString();
    }
    m_gridModel->setRows(grid);
    // After the reset the chart goes back to the top. The saved period is then looked up, and if
    // it is no longer among the rows the chart stays at the top.
    m_grid->verticalScrollBar()->setValue(0);
    for (int row = 0; !topPeriod.isEmpty() && row < m_gridModel->rowCount(); ++row) {
        if (m_gridModel->data(m_gridModel->index(row, kPeriodColumn), Qt::DisplayRole).toString() == topPeriod) {
            m_grid->scrollTo(m_gridModel->index(row, kPeriodColumn), QAbstractItemView::PositionAtTop);
            break;
        }
    }
    // The miss table always follows the chart's position, and its caption reports the number of
    // draws counted.
    m_missModel->setFigures(statistics, position);
    m_missCaption->setText(QString::fromStdString(positionName(position))
                           + QStringLiteral(" 遗漏统计（%1期）").arg(statistics.draws()));
}

void TrendWindow::closeEvent(QCloseEvent* event)
{
    // The close is accepted, so the window is hidden as usual, and closed is emitted so whatever
    // tracks the window can react.
    event->accept();
    emit closed();
}

void TrendWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The wash is painted across the whole window, behind the child widgets.
    artwork::paintWindowWash(p, rect());
}

}  // namespace velmora::ui
