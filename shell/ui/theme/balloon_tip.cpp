/*
 * Shows a frameless tool-tip window whose rounded body carries a triangular stem that ends on a
 * given screen point. popAt measures the text, places the window on the screen that holds the
 * point, and records the stem's x offset and whether the stem hangs below the body. It then masks
 * the window to shape(), so only the balloon shows and takes clicks. paintEvent fills the same
 * path with a gradient and border. A single-shot timer hides the window after the given time, and
 * a press hides it and emits clicked.
 */
#include "shell/ui/theme/balloon_tip.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 8;
constexpr int kStem = 9;
constexpr int kRadius = 6;

}  // namespace

BalloonTip::BalloonTip(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(uiFont(FontFace::YaHei, 13));
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void BalloonTip::popAt(const QPoint& screenPoint, const QString& text, int milliseconds)
{
    m_text = text;
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text) + 2 * kPadX;
    const int height = metrics.height() + 2 * kPadY + kStem;

    // With no screen at the point, a 20000-pixel square centred on it stands in for the screen, so
    // the clamps below have no practical effect.
    QRect screen(screenPoint - QPoint(10000, 10000), QSize(20000, 20000));
    if (const QScreen* s = QGuiApplication::screenAt(screenPoint))
        screen = s->geometry();

    // The body stays on the screen; the stem still ends on the point.
    int left = screenPoint.x() - width / 2;
    // The upper bound never falls below the screen's left edge, which keeps clamp's low bound at
    // most its high bound; a tip wider than the screen starts at the left edge.
    left = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - width));
    // The stem stays at least kRadius + kStem (15 px) from either side, so its base never reaches
    // the rounded corners. For a width of 100 the offset lies in 15..85.
    m_stemX = std::clamp(screenPoint.x() - left, kRadius + kStem, width - kRadius - kStem);
    // Left is recomputed from the clamped offset so the stem ends exactly on the point, even if
    // this pushes the body a little past the screen edge again.
    left = screenPoint.x() - m_stemX;
    // The balloon sits above the point, with its stem below, when there is room above; otherwise
    // it hangs below the point with the stem on top.
    m_stemBelow = screenPoint.y() - height >= screen.top();
    // The +1 puts the window's last row (height - 1) on the point's row, which is the same spot
    // stemTip reports.
    const int top = m_stemBelow ? screenPoint.y() - height + 1 : screenPoint.y();

    setGeometry(left, top, width, height);
    // The mask is cleared to color0 and then the path is painted in color1. The corners and the
    // area beside the stem are therefore cut out of the window, both for drawing and for mouse
    // presses.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    {
        QPainter p(&mask);
        p.setPen(Qt::color1);
        p.setBrush(Qt::color1);
        p.drawPath(shape());
    }
    setMask(mask);
    show();
    raise();
    update();
    // Starting the timer again on each pop restarts the countdown, so a repeated pop gets its full
    // time.
    m_hideTimer.start(milliseconds);
}

QPoint BalloonTip::stemTip() const
{
    // This mirrors the placement in popAt: the stem ends on the bottom row when it hangs below,
    // and on row 0 otherwise.
    return pos() + QPoint(m_stemX, m_stemBelow ? height() - 1 : 0);
}

QPainterPath BalloonTip::shape() const
{
    // The half-pixel offsets put the outline's edges on pixel centres, so the thin border pen
    // draws crisply.
    const qreal w = width() - 0.5;
    const qreal h = height() - 0.5;
    // The body takes the full width and all the height except the kStem band, which lies below the
    // body or above it depending on the stem's side.
    const QRectF body = m_stemBelow ? QRectF(0.5, 0.5, w - 0.5, h - kStem - 0.5)
                                    : QRectF(0.5, kStem + 0.5, w - 0.5, h - kStem - 0.5);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath stem;
    if (m_stemBelow) {
        // The triangle's base starts a pixel inside the body, so the union leaves no seam. The
        // base runs from kStem left of the stem's x to 2 px right of it, so the stem leans to one
        // side.
        stem.moveTo(m_stemX - kStem, body.bottom() - 1);
        stem.lineTo(m_stemX + 0.5, h + 0.5);
        stem.lineTo(m_stemX + 2, body.bottom() - 1);
    } else {
        stem.moveTo(m_stemX - 2, body.top() + 1);
        stem.lineTo(m_stemX + 0.5, 0);
        stem.lineTo(m_stemX + kStem, body.top() + 1);
    }
    stem.closeSubpath();
    // The union makes one outline, so the border pen does not draw the body's edge across the
    // stem's base.
    return path.united(stem);
}

void BalloonTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The window is first filled with the border colour. The mask keeps this to the shape, so it
    // shows only where the antialiased path leaves edge pixels partly uncovered.
    p.fillRect(rect(), QColor(0x3d5c94));
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xffffff));
    g.setColorAt(1, QColor(0xeef3fb));
    p.setPen(QPen(QColor(0x3d5c94), 1.2));
    p.setBrush(g);
    const QPainterPath path = shape();
    p.drawPath(path);
    p.setPen(QColor(0x1e2b45));
    // The text is centred in the body alone, leaving out the kStem band the stem occupies.
    const QRect textRect = m_stemBelow ? rect().adjusted(0, 0, 0, -kStem) : rect().adjusted(0, kStem, 0, 0);
    p.drawText(textRect, Qt::AlignCenter, m_text);
}

// Any mouse button hides the tip before clicked is emitted. The pending hide timer keeps running
// but has no further effect.
void BalloonTip::mousePressEvent(QMouseEvent*)
{
    hide();
    emit clicked();
}

}  // namespace velmora::ui
