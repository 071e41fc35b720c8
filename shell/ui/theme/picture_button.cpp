/*
 * Paints a QAbstractButton entirely through artwork::paintButton, then centres any caption in
 * white on top. The state passed to the artwork comes from isEnabled, isDown and a hover flag that
 * the enter and leave events keep up to date.
 */
#include "shell/ui/theme/picture_button.h"

#include <QPainter>

namespace velmora::ui {

PictureButton::PictureButton(artwork::ButtonLook look, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_look(look)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

QSize PictureButton::sizeHint() const
{
    // The hint is simply the current size, so layouts keep whatever size the owner gives the
    // button instead of deriving one from the caption.
    return size();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Disabled takes precedence over pressed, and pressed over hover, so a disabled button never
    // shows a hover or pressed face.
    artwork::ButtonState state = artwork::ButtonState::Normal;
    if (!isEnabled())
        state = artwork::ButtonState::Disabled;
    else if (isDown())
        state = artwork::ButtonState::Pressed;
    else if (m_hovered)
        state = artwork::ButtonState::Hover;
    artwork::paintButton(p, QRectF(rect()), m_look, state);
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(QColor(0xffffff));
        // While pressed the caption drops 1 px, matching the face. The bottom row is left out of
        // the centring area in both states.
        const QRect face = rect().translated(0, isDown() ? 1 : 0).adjusted(0, 0, 0, -1);
        p.drawText(face, Qt::AlignCenter, text());
    }
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    // update() forces a repaint so the hover face appears at once; the base handler still runs for
    // Qt's own hover handling.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace velmora::ui
