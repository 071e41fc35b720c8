#pragma once

#include <QStyledItemDelegate>

namespace velmora::ui {

// A list cell that shows car badges instead of its text.
class BadgeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The cell as the style draws it (selection, hover, background), without
    // its text, for the badges to go on.
    void paintCellWithoutText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace velmora::ui
