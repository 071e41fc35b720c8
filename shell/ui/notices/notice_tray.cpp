/*
 * Ties a system tray icon, its context menu, the notice settings panel and the draw sound to the
 * NoticeView interface. Messages go first to DesktopNotices; whatever it reports as undelivered
 * falls back to the icon's balloon, which is counted and only shown when the icon is visible and
 * the platform supports tray messages. Menu actions and icon clicks become signals, and settings
 * changes from the panel are passed to the NoticeViewEvents set by setEvents, being dropped until
 * one is set. The panel is parented to the given window rather than to this object, so it is
 * tracked through a QPointer and deleted here.
 */
#include "shell/ui/notices/notice_tray.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/notices/desktop_notices.h"
#include "shell/ui/notices/draw_sound.h"
#include "shell/ui/notices/notice_settings_panel.h"
#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

namespace {

// How long a balloon stays up, in milliseconds, as passed to QSystemTrayIcon::showMessage.
constexpr int kMessageMs = 8000;

}  // namespace

// The icon and DesktopNotices are children of this object; the menu is held by unique_ptr because
// setContextMenu does not take ownership; the panel belongs to panelParent.
NoticeTray::NoticeTray(QWidget* panelParent)
    : m_icon(new QSystemTrayIcon(artwork::applicationIcon(), this))
    , m_desktop(new DesktopNotices(this))
    , m_menu(std::make_unique<QMenu>())
    , m_panel(new NoticeSettingsPanel(panelParent, DrawSound::available()))
    , m_sound(std::make_unique<DrawSound>())
{
    m_icon->setObjectName(QStringLiteral("通知区域图标"));
    m_icon->setToolTip(QStringLiteral("Velmora"));
    m_menu->setFont(uiFont(FontFace::YaHei, 13));
    m_menu->addAction(QStringLiteral("显示主窗口"), this, &NoticeTray::showWindowRequested)
        ->setObjectName(QStringLiteral("动作_显示主窗口"));
    m_menu->addAction(QStringLiteral("走势图"), this, &NoticeTray::trendRequested)
        ->setObjectName(QStringLiteral("动作_走势图"));
    m_menu->addAction(QStringLiteral("通知设置…"), this, &NoticeTray::openSettingsPanel)
        ->setObjectName(QStringLiteral("动作_通知设置"));
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("退出"), this, &NoticeTray::quitRequested)->setObjectName(QStringLiteral("动作_退出"));
    m_icon->setContextMenu(m_menu.get());
    // A single or double click asks for the main window; other activation reasons, such as the
    // context click, are left to the menu.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit showWindowRequested();
    });
    // The notice kind is not used on the fallback path; only title and text reach the balloon.
    connect(m_desktop, &DesktopNotices::undelivered, this,
            [this](NoticeKind, const QString& title, const QString& text) { showBalloon(title, text); });
    connect(m_panel, &NoticeSettingsPanel::settingsChanged, this, [this](const NoticeSettings& settings) {
        if (m_events)
            m_events->onNoticeSettingsChanged(settings);
    });
}

// The icon is hidden before it goes away with this object. The panel is deleted directly because
// its parent may outlive the tray; if the parent already deleted it, the QPointer is null and
// deleting null does nothing.
NoticeTray::~NoticeTray()
{
    m_icon->hide();
    delete m_panel.data();
}

void NoticeTray::setEvents(NoticeViewEvents* events)
{
    m_events = events;
}

void NoticeTray::setSettings(const NoticeSettings& settings)
{
    // Guarded because the panel's parent may have destroyed it first.
    if (m_panel)
        m_panel->setSettings(settings);
}

void NoticeTray::showIcon()
{
    // Without a system tray the icon stays hidden, which in turn makes showBalloon drop every
    // fallback message.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon->show();
}

void NoticeTray::setTip(const std::string& text)
{
    m_icon->setToolTip(QString::fromStdString(text));
}

void NoticeTray::showMessage(NoticeKind kind, const std::string& title, const std::string& text)
{
    m_desktop->send(kind, QString::fromStdString(title), QString::fromStdString(text));
}

void NoticeTray::showBalloon(const QString& title, const QString& text)
{
    // Counted before the checks, so balloonMessages counts every fallback while shownMessages
    // counts only those handed to the icon.
    ++m_balloonMessages;
    if (!m_icon->isVisible() || !QSystemTrayIcon::supportsMessages())
        return;
    m_icon->showMessage(title, text, artwork::applicationIcon(), kMessageMs);
    ++m_shownMessages;
}

void NoticeTray::playDrawSound()
{
    m_sound->play();
}

void NoticeTray::openSettingsPanel()
{
    // Show, raise and activate together bring an already-open panel to the front as well as
    // opening a hidden one.
    if (!m_panel)
        return;
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

}  // namespace velmora::ui
