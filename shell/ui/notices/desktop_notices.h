#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

#include "notices/notice_view.h"

namespace velmora::ui {

// Messages through the desktop's notification service on the session bus
// (org.freedesktop.Notifications), which needs no notification area. Each
// kind keeps one message on screen: a new one replaces the last of its kind.
// A message the service does not take (no bus, no service, an error, no
// answer in time) comes back through undelivered.
class DesktopNotices : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotices(QObject* parent = nullptr);
    ~DesktopNotices() override;

    void send(NoticeKind kind, const QString& title, const QString& text);

    static const char* const kService;
    static const char* const kPath;
    static const char* const kInterface;
    // The program's name on its messages.
    static const char* const kAppName;
    // The installed icon's name in the icon theme, and the desktop entry's.
    static const char* const kIconName;
    // The installed icon, under a folder of XDG_DATA_DIRS.
    static const char* const kInstalledIcon;
    // The side of the picture sent where the icon is not installed.
    static constexpr int kImageSide = 64;

signals:
    // The service shows the message under this id.
    void delivered(velmora::NoticeKind kind, uint id);
    void undelivered(velmora::NoticeKind kind, const QString& title, const QString& text);

private:
    struct Message {
        QString title;
        QString text;
    };
    struct Shown {
        uint id = 0;                  // the kind's last message, 0 before any
        bool waiting = false;         // for the service's answer
        std::optional<Message> next;  // sent once that answer is in
    };

    void call(NoticeKind kind, const Message& message);
    void answered(NoticeKind kind, const Message& message, std::optional<uint> id);
    Shown& shown(NoticeKind kind);
    // The icon's name where it is installed, else empty and the picture in
    // the hints.
    const QString& iconName();
    const QVariantMap& hints();

    std::array<Shown, 2> m_shown;
    std::optional<QString> m_iconName;
    std::optional<QVariantMap> m_hints;
};

}  // namespace velmora::ui
