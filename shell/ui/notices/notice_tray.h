#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "shell/notice_view.h"
#include "shell/ui/notices/notice_settings_panel.h"

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace velmora::ui {

class DrawSound;

// The notification-area icon with its tip, menu and messages, the notices'
// settings panel and the new-draw sound. Where the desktop has no
// notification area the icon never shows and messages are dropped; the
// panel still works.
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
    void showMessage(const std::string& title, const std::string& text) override;
    void playDrawSound() override;

    void openSettingsPanel();

    QSystemTrayIcon& icon() { return *m_icon; }
    QMenu& menu() { return *m_menu; }
    NoticeSettingsPanel& settingsPanel() { return *m_panel; }
    // Messages shown so far; those a desktop without a notification area
    // dropped do not count.
    int shownMessages() const { return m_shownMessages; }

signals:
    // From the icon and its menu.
    void showWindowRequested();
    void trendRequested();
    void quitRequested();

private:
    QSystemTrayIcon* m_icon = nullptr;
    std::unique_ptr<QMenu> m_menu;
    QPointer<NoticeSettingsPanel> m_panel;
    std::unique_ptr<DrawSound> m_sound;
    NoticeViewEvents* m_events = nullptr;
    int m_shownMessages = 0;
};

}  // namespace velmora::ui
