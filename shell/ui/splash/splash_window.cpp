/*
 * Builds the frameless splash at a fixed size. The cached background picture is drawn at the
 * origin on each paint, and the race animation and the centred status label sit at the layout's
 * rectangles. A close request becomes a closeRequested signal and does not close the window.
 */
#include "shell/ui/splash/splash_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/splash/race_animation.h"
#include "shell/ui/theme/ui_fonts.h"
#include "shell/ui/window/window_layout.h"

namespace velmora::ui {

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("启动窗口"));
    setFixedSize(layout::kSplashSize);
    setWindowIcon(artwork::applicationIcon());
    setWindowTitle(QStringLiteral("Velmora"));
    m_background = artwork::splashBackground();

    m_animation = new RaceAnimation(this);
    m_animation->setObjectName(QStringLiteral("图片框1"));
    m_animation->setGeometry(layout::kSplashPicture);

    m_status = new QLabel(QStringLiteral("正在获取网络数据,请稍后……"), this);
    m_status->setObjectName(QStringLiteral("标签1"));
    m_status->setGeometry(layout::kSplashStatus);
    m_status->setFont(uiFont(FontFace::YaHei, 19, true));
    m_status->setAlignment(Qt::AlignCenter);
    // A label's text colour comes from the WindowText role of its palette.
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, QColor(0xf1f4fa));
    m_status->setPalette(palette);
}

void SplashWindow::setStatusText(const QString& text)
{
    m_status->setText(text);
}

QString SplashWindow::statusText() const
{
    return m_status->text();
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The window's fixed size is the size the background is rendered at, so this one draw covers
    // the window.
    p.drawPixmap(0, 0, m_background);
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    // The program decides; the window never just disappears.
    event->ignore();
    emit closeRequested();
}

}  // namespace velmora::ui
