/*
 * Paints the countdown text over a copy of the window's background. Each character is laid out
 * once through QTextLayout and cached, and paintEvent then only places the cached glyph runs along
 * one shared baseline. setBackdrop cuts out the part of the picture under the label's current
 * geometry, so it needs that geometry set first. A font change empties the cache.
 */
#include "shell/ui/window/countdown_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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
    // Geometry is in device-independent pixels and the picture is in device pixels. At ratio 2, a
    // label at (100, 40) sized 80×20 copies the 160×40 pixels from (200, 80).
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
    // A surrogate half is not a character on its own, so text containing any is drawn whole.
    const bool plainCharacters = std::none_of(m_text.begin(), m_text.end(), [](QChar c) { return c.isSurrogate(); });
    if (!plainCharacters) {
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        return;
    }
    // Placed as drawText places the whole line: one baseline under the
    // tallest character, the line's whole-pixel height centred.
    qreal ascent = 0;
    qreal descent = 0;
    for (QChar c : m_text) {
        const Glyph& g = glyph(c);
        ascent = std::max(ascent, g.ascent);
        descent = std::max(descent, g.descent);
    }
    // E.g. height 30, ascent 14.4, descent 4.2: ceil(18.6) is 19, and (30 − 19) / 2 + 14.4 puts
    // the baseline at 19.9.
    const qreal baseline = (height() - std::ceil(ascent + descent)) / 2 + ascent;
    qreal x = 0;
    for (QChar c : m_text) {
        const Glyph& g = glyph(c);
        for (const QGlyphRun& run : g.runs)
            p.drawGlyphRun(QPointF(x, baseline - g.ascent), run);
        x += g.advance;
    }
}

void CountdownLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_glyphs.clear();
    QWidget::changeEvent(event);
}

const CountdownLabel::Glyph& CountdownLabel::glyph(QChar character)
{
    auto found = m_glyphs.constFind(character);
    if (found != m_glyphs.constEnd())
        return *found;
    QTextLayout layout(QString(character), font(), this);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Glyph g;
    g.runs = layout.glyphRuns();
    g.ascent = line.ascent();
    g.descent = line.descent();
    g.advance = line.horizontalAdvance();
    return *m_glyphs.insert(character, g);
}

}  // namespace velmora::ui
