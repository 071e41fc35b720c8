#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace velmora::ui::testing {

// The image-data hint as it arrived.
struct ReceivedImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = false;
    int bitsPerSample = 0;
    int channels = 0;
    QByteArray data;
};

// One Notify call.
struct ReceivedNotice {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
    std::optional<ReceivedImage> image;
    uint id = 0;  // the answer; 0 when refused
};

// A desktop notification service for the tests: owns
// org.freedesktop.Notifications on a connection of its own to the session
// bus, keeps every message and answers with its id, or refuses each one
// with an error while `refusing` is set.
class RecordingNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Connects to the session bus named by DBUS_SESSION_BUS_ADDRESS.
    RecordingNotificationService();
    ~RecordingNotificationService() override;

    // Whether the service's name and object are on the bus.
    bool registered() const { return m_registered; }

    std::vector<ReceivedNotice> received;
    bool refusing = false;

public slots:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version);

signals:
    // After each Notify.
    void notified();

private:
    QString m_connectionName;
    bool m_registered = false;
    uint m_lastId = 0;
};

}  // namespace velmora::ui::testing
