/*
 * Draws a list cell's styled background without its text, leaving room for badges painted over it.
 */
#include "shell/ui/window/badge_cell_delegate.h"

#include <QStyle>
#include <QWidget>

namespace velmora::ui {

void BadgeCellDelegate::paintCellWithoutText(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* widget = option.widget;
    // A cell with no widget has no style to draw with and stays unpainted.
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

}  // namespace velmora::ui
