#pragma once

#include <QString>

class QLabel;
class QTableView;
class QWidget;

namespace velmora::ui {

// The look the windows beside the main window share (the trend window, the
// record window): the program's icon, font and ink, bold captions, a muted
// status line and tables with the same rows and headers.

// Names the window and gives it the program's icon, font and ink.
void setUpSideWindow(QWidget& window, const QString& objectName, const QString& title);

// Shows a window (any of the program's), back from the taskbar if it was
// minimised, in front.
void bringToFront(QWidget& window);

// A bold caption over or beside a part of the window.
QLabel* caption(const QString& text, QWidget* parent);

// A label in the muted ink: what the window is doing, notes beside the
// figures.
QLabel* mutedLabel(const QString& objectName, QWidget* parent);

inline constexpr int kSideTableRowHeight = 22;

// Whether a table's rows can be chosen: a grid of fixed columns whose cells
// are only read, or a list whose rows are picked.
enum class TableRows { fixed, selectable };

// Read-only rows of one height, no row numbers, bold headers.
void styleTable(QTableView& table, TableRows rows);

}  // namespace velmora::ui
