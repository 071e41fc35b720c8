#include "shell/ui/window/countdown_label.h"

#include <QPainter>

namespace velmora::ui {

CountdownLabel::CountdownLabel(QWidget* parent) : QWidget(parent) {}

void CountdownLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CountdownLabel::setBackdrop(const QPixmap& windowPicture)
{
    const qreal ratio = windowPicture.devicePixelRatio();
    const QRect under = geometry();
    m_backdrop = windowPicture.copy(QRectF(QPointF(under.topLeft()) * ratio, QSizeF(under.size()) * ratio).toRect());
    m_backdrop.setDevicePixelRatio(ratio);
    setAttribute(Qt::WA_OpaquePaintEvent, !m_backdrop.isNull());
    update();
}

void CountdownLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_backdrop.isNull())
        p.drawPixmap(0, 0, m_backdrop);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

}  // namespace velmora::ui
