/*
 * Paints the label's text as a car badge over the whole widget rectangle, with the label's font,
 * instead of the default label drawing.
 */
#include "shell/ui/window/number_badge.h"

#include <QPainter>

#include "shell/ui/theme/artwork.h"

namespace velmora::ui {

NumberBadge::NumberBadge(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void NumberBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    artwork::paintCarBadge(p, QRectF(rect()), text(), font());
}

}  // namespace velmora::ui
