#pragma once

#include <QWidget>

#include <vector>

#include "engine/trend/draw_statistics.h"
#include "engine/trend/trend_grid.h"

class QComboBox;
class QLabel;
class QTableView;

namespace velmora::ui {

class MissTableModel;
class TrendGridModel;

// The trend and miss view: a window beside the main window with the trend
// chart (走势图) of one position over the newest draws, newest on top, and
// the miss table (遗漏) of that position. The position and the number of
// draws are chosen at the top; the line beside them tells what is shown.
class TrendWindow : public QWidget {
    Q_OBJECT
public:
    explicit TrendWindow(QWidget* parent = nullptr);
    ~TrendWindow() override;

    // Shows the window (or brings it to the front) and reports opened().
    void openWindow();

    void setStatusText(const QString& text);
    // Copies the chart rows and the position's figures; the choices at the
    // top follow the grid's position and the statistics' cap.
    void showTrend(const DrawStatistics& statistics, const TrendGrid& grid);

    QComboBox& positionList() { return *m_position; }
    QComboBox& drawCountList() { return *m_drawCount; }
    QLabel& statusLabel() { return *m_status; }
    QLabel& missCaption() { return *m_missCaption; }
    QTableView& gridTable() { return *m_grid; }
    QTableView& missTable() { return *m_miss; }

    // The chart's columns.
    static constexpr int kPeriodColumn = 0;
    static constexpr int kTimeColumn = 1;
    static constexpr int kFirstCarColumn = 2;
    static constexpr int kParityColumn = kFirstCarColumn + kCarCount;
    static constexpr int kSizeColumn = kParityColumn + 1;
    // Item data roles: the chart cell of the car drawn in its row; the miss
    // table's largest current misses.
    static constexpr int kDrawnRole = Qt::UserRole + 1;
    static constexpr int kMarkedRole = Qt::UserRole + 2;

signals:
    void opened();
    void closed();
    void positionChosen(int position);
    void drawCountChosen(int count);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QComboBox* m_position = nullptr;
    QComboBox* m_drawCount = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_missCaption = nullptr;
    QTableView* m_grid = nullptr;
    QTableView* m_miss = nullptr;
    TrendGridModel* m_gridModel = nullptr;
    MissTableModel* m_missModel = nullptr;
};

}  // namespace velmora::ui
