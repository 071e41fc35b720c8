/*
 * Helpers that give the side windows and their tables one shared look. A window gets its name,
 * title, icon, font and an ink colour for WindowText. Captions and muted labels are new QLabels
 * owned by the given parent. styleTable fixes the behaviour and row height and builds a style
 * sheet whose selection and header rules depend on the row kind. bringToFront shows, restores,
 * raises and activates any window.
 */
#include "shell/ui/theme/side_window.h"

#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTableView>
#include <QWidget>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/palette.h"
#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

void setUpSideWindow(QWidget& window, const QString& objectName, const QString& title)
{
    window.setObjectName(objectName);
    window.setWindowTitle(title);
    window.setWindowIcon(artwork::applicationIcon());
    window.setFont(uiFont(FontFace::YaHei, 12));
    QPalette ink = window.palette();
    ink.setColor(QPalette::WindowText, QColor(palette::kInkColor));
    window.setPalette(ink);
}

void bringToFront(QWidget& window)
{
    // showNormal restores a minimised window, whereas show() alone would leave it minimised on the
    // taskbar.
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}

QLabel* caption(const QString& text, QWidget* parent)
{
    // The parent takes ownership through Qt's object tree; the caller still has to place the label
    // in a layout.
    auto* label = new QLabel(text, parent);
    label->setFont(uiFont(FontFace::YaHei, 12, true));
    return label;
}

QLabel* mutedLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Only WindowText is changed in a copy of the label's palette, so the other roles stay
    // inherited.
    QPalette muted = label->palette();
    muted.setColor(QPalette::WindowText, QColor(palette::kMutedInkColor));
    label->setPalette(muted);
    return label;
}

void styleTable(QTableView& table, TableRows rows)
{
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.verticalHeader()->hide();
    // Fixed sections with a default size give every row kSideTableRowHeight (22 px). The trend
    // window relies on this when it sizes the miss table to fit all of its rows.
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(kSideTableRowHeight);
    table.horizontalHeader()->setHighlightSections(false);
    table.setFont(uiFont(FontFace::YaHei, 12));
    table.horizontalHeader()->setFont(uiFont(FontFace::YaHei, 12, true));
    // The QTableView rule is left open here; each branch below appends its remaining properties
    // and the closing brace.
    QString sheet = QStringLiteral("QTableView { background: #ffffff; border: 1px solid #cfd7e3; gridline-color: #e4e9f1;");
    if (rows == TableRows::fixed) {
        // Columns of a fixed width, all shown: nothing to pick or scroll.
        table.setSelectionMode(QAbstractItemView::NoSelection);
        table.setFocusPolicy(Qt::NoFocus);
        table.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // A minimum section size of 20 lets fixed columns narrower than Qt's default minimum, such
        // as the 30 px car columns, keep their set width.
        table.horizontalHeader()->setMinimumSectionSize(20);
        table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sheet += QStringLiteral(" }");
    } else {
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        sheet += QStringLiteral(" selection-background-color: #dde8f8; selection-color: #243047; }");
    }
    // The header padding is 3 px vertically, with no horizontal padding for fixed grids, so narrow
    // columns keep their full width for the title; selectable lists get 6 px on each side.
    sheet += QStringLiteral("QHeaderView::section { background: #eef2f8; color: #243047; border: none;"
                            " border-right: 1px solid #dde3ec; border-bottom: 1px solid #cfd7e3; padding: 3px ")
        + (rows == TableRows::fixed ? QStringLiteral("0") : QStringLiteral("6px")) + QStringLiteral("; }");
    table.setStyleSheet(sheet);
}

}  // namespace velmora::ui
