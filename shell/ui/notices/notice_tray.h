#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "notices/notice_view.h"
#include "shell/ui/notices/notice_settings_panel.h"

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace velmora::ui {

class DesktopNotices;
class DrawSound;

// The notification-area icon with its tip and menu, the messages, the
// notices' settings panel and the new-draw sound. Messages go to the
// desktop's notification service; those it does not take go to the icon's
// balloon. Where the desktop has no notification area the icon never shows
// and such messages are dropped; the panel still works.
class NoticeTray : public QObject, public NoticeView {
    Q_OBJECT
public:
    // panelParent: the window the settings panel belongs to.
    explicit NoticeTray(QWidget* panelParent);
    ~NoticeTray() override;

    void setEvents(NoticeViewEvents* events) override;
    void setSettings(const NoticeSettings& settings) override;
    void showIcon() override;
    void setTip(const std::string& text) override;
    void showMessage(NoticeKind kind, const std::string& title, const std::string& text) override;
    void playDrawSound() override;

    void openSettingsPanel();

    QSystemTrayIcon& icon() { return *m_icon; }
    QMenu& menu() { return *m_menu; }
    NoticeSettingsPanel& settingsPanel() { return *m_panel; }
    DesktopNotices& desktopNotices() { return *m_desktop; }
    // Messages that went to the balloon, the notification service having
    // not taken them.
    int balloonMessages() const { return m_balloonMessages; }
    // Of those, the ones shown; a desktop without a notification area drops
    // them.
    int shownMessages() const { return m_shownMessages; }

signals:
    // From the icon and its menu.
    void showWindowRequested();
    void trendRequested();
    void quitRequested();

private:
    void showBalloon(const QString& title, const QString& text);

    QSystemTrayIcon* m_icon = nullptr;
    DesktopNotices* m_desktop = nullptr;
    std::unique_ptr<QMenu> m_menu;
    QPointer<NoticeSettingsPanel> m_panel;
    std::unique_ptr<DrawSound> m_sound;
    NoticeViewEvents* m_events = nullptr;
    int m_balloonMessages = 0;
    int m_shownMessages = 0;
};

}  // namespace velmora::ui
