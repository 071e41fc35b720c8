/*
 * Stands in for the desktop notification service on the session bus so tests can see what the
 * program sends. The constructor opens a named connection of its own, exports the object's slots
 * at the standard path and then claims the service name; the destructor undoes those steps on the
 * same connection name. Each Notify call becomes a ReceivedNotice, with any image-data hint
 * unpacked, which is appended to `received` and then announced by `notified`, so a test can wait
 * on the signal and then inspect the vector.
 */
#include "recording_notification_service.h"

#include <QDBusArgument>
#include <QDBusConnection>

namespace velmora::ui::testing {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Reads the image-data hint as a D-Bus structure, field by field in the order width, height, row
// stride, alpha flag, bits per sample, channels, bytes; returns nullopt when the hint is absent or
// not a D-Bus argument.
std::optional<ReceivedImage> imageOf(const QVariantMap& hints)
{
    const auto found = hints.find(QStringLiteral("image-data"));
    if (found == hints.end() || !found->canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = found->value<QDBusArgument>();
    ReceivedImage image;
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample >>
        image.channels >> image.data;
    argument.endStructure();
    return image;
}

}  // namespace

RecordingNotificationService::RecordingNotificationService()
{
    // Shared by every instance so each one gets its own connection name; connectToBus hands back
    // the existing connection when a name is reused.
    static int connections = 0;
    m_connectionName = QStringLiteral("recording notification service %1").arg(++connections);
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), m_connectionName);
    // Short-circuits: the object is exported only on a live connection, and the name is claimed
    // only once the object is; any failure leaves registered() false.
    m_registered = bus.isConnected() && bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
                   bus.registerService(kService);
}

RecordingNotificationService::~RecordingNotificationService()
{
    // Finds the connection by the stored name and releases the name, then the object, the reverse
    // of the constructor, before disconnecting.
    QDBusConnection bus(m_connectionName);
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

uint RecordingNotificationService::Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                                          const QString& summary, const QString& body, const QStringList& actions,
                                          const QVariantMap& hints, int expire_timeout)
{
    ReceivedNotice notice{app_name, replaces_id, app_icon, summary,       body,
                          actions,  hints,       expire_timeout, imageOf(hints), 0};
    // While refusing, the caller receives a D-Bus error and the reply value is not sent; the
    // notice is still recorded, with id 0.
    if (refusing) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("refused by the test"));
    } else {
        // A replaced message keeps its id, as desktop services answer.
        notice.id = replaces_id != 0 ? replaces_id : ++m_lastId;
    }
    // Stored before the signal so a slot connected to notified already finds the new entry.
    received.push_back(notice);
    emit notified();
    return notice.id;
}

// Accepted and ignored; recorded notices are kept.
void RecordingNotificationService::CloseNotification(uint) {}

QStringList RecordingNotificationService::GetCapabilities()
{
    // Advertises body text as the only capability.
    return {QStringLiteral("body")};
}

QString RecordingNotificationService::GetServerInformation(QString& vendor, QString& version, QString& spec_version)
{
    vendor = QStringLiteral("Velmora tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("recording notification service");
}

}  // namespace velmora::ui::testing
