/*
 * Sends desktop notifications by calling Notify asynchronously on the session bus. State is kept
 * for each kind: the id of the last message shown, whether a call is still waiting, and at most
 * one queued follow-up. send either calls at once or queues. call marks the kind as waiting and
 * passes the stored id so the service replaces the earlier message. answered records the new id or
 * reports the failure, then sends any queued message. The icon name and hints are worked out once
 * and cached.
 */
#include "shell/ui/notices/desktop_notices.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QStandardPaths>

#include <utility>

#include "shell/ui/theme/artwork.h"

namespace velmora::ui {

namespace {

// A service that does not answer in this time has not shown the message.
constexpr int kAnswerMs = 10000;
// The desktop's own time for messages.
constexpr int kServerTimeout = -1;

// The image-data hint: raw RGBA rows.
struct NoticeImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

// The fields go out in this order: width, height, row stride, alpha flag, bits per sample,
// channels, data. This is the structure the image-data hint expects, and operator>> must read them
// in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const NoticeImage& image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
             << image.channels << image.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NoticeImage& image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample >>
        image.channels >> image.data;
    argument.endStructure();
    return argument;
}

// Renders the application icon as a kImageSide square, 64 by 64. scaled forces that size in case
// the pixmap comes back smaller. RGBA8888 matches the defaults of 4 channels and 8 bits; each row
// is then at least 64 × 4 = 256 bytes.
NoticeImage iconImage()
{
    const QImage picture = artwork::applicationIcon()
                               .pixmap(DesktopNotices::kImageSide, DesktopNotices::kImageSide)
                               .toImage()
                               .scaled(DesktopNotices::kImageSide, DesktopNotices::kImageSide)
                               .convertToFormat(QImage::Format_RGBA8888);
    NoticeImage image;
    image.width = picture.width();
    image.height = picture.height();
    image.rowStride = int(picture.bytesPerLine());
    // The whole buffer is copied, padding included, so rowStride stays right for every row.
    image.data = QByteArray(reinterpret_cast<const char*>(picture.constBits()), int(picture.sizeInBytes()));
    return image;
}

}  // namespace

}  // namespace velmora::ui

Q_DECLARE_METATYPE(velmora::ui::NoticeImage)

namespace velmora::ui {

const char* const DesktopNotices::kService = "org.freedesktop.Notifications";
const char* const DesktopNotices::kPath = "/org/freedesktop/Notifications";
const char* const DesktopNotices::kInterface = "org.freedesktop.Notifications";
const char* const DesktopNotices::kAppName = "Velmora";
const char* const DesktopNotices::kIconName = "velmora";
// Where the install puts it (cmake/VelmoraInstall.cmake).
const char* const DesktopNotices::kInstalledIcon = "icons/hicolor/scalable/apps/velmora.svg";

DesktopNotices::DesktopNotices(QObject* parent) : QObject(parent)
{
    // Registering the type lets the QVariant that holds a NoticeImage be marshalled as a hint
    // value.
    qDBusRegisterMetaType<NoticeImage>();
}

DesktopNotices::~DesktopNotices() = default;

void DesktopNotices::send(NoticeKind kind, const QString& title, const QString& text)
{
    Shown& last = shown(kind);
    if (last.waiting) {
        // Sent with the id the call under way brings back; a newer one
        // still waiting takes its place.
        last.next = Message{title, text};
        return;
    }
    call(kind, Message{title, text});
}

void DesktopNotices::call(NoticeKind kind, const Message& message)
{
    Shown& last = shown(kind);
    last.waiting = true;
    QDBusMessage notify = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                         QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    // Notify takes, in order: the app name, the id to replace (0 means a new message), the icon,
    // the summary, the body, an empty action list, the hints and the expiry timeout.
    notify << QString::fromLatin1(kAppName) << last.id << iconName() << message.title << message.text
           << QStringList() << hints() << kServerTimeout;
    // An unconnected bus answers with an error too, from the event loop.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify, kAnswerMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, kind, message](QDBusPendingCallWatcher* call) {
        // deleteLater is used because the watcher is still emitting finished.
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        // Any error reply, including one for a timeout after kAnswerMs, becomes nullopt.
        answered(kind, message, reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
    });
}

void DesktopNotices::answered(NoticeKind kind, const Message& message, std::optional<uint> id)
{
    Shown& last = shown(kind);
    // waiting is cleared before the signals go out, so a slot that calls send during them starts a
    // call at once instead of queuing.
    last.waiting = false;
    if (id) {
        last.id = *id;
        emit delivered(kind, *id);
    } else {
        emit undelivered(kind, message.title, message.text);
    }
    // If such a slot has already started a call, the queued message waits for that call's answer.
    if (last.next && !last.waiting) {
        // exchange empties next before the call, so the same message cannot be sent twice.
        call(kind, *std::exchange(last.next, std::nullopt));
    }
}

DesktopNotices::Shown& DesktopNotices::shown(NoticeKind kind)
{
    // newDraw uses slot 0, and every other kind shares slot 1.
    return m_shown[kind == NoticeKind::newDraw ? 0 : 1];
}

const QString& DesktopNotices::iconName()
{
    // The search of the XDG data folders runs only once; later calls reuse its answer.
    if (!m_iconName) {
        const bool installed =
            !QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(kInstalledIcon)).isEmpty();
        m_iconName = installed ? QString::fromLatin1(kIconName) : QString();
    }
    return *m_iconName;
}

const QVariantMap& DesktopNotices::hints()
{
    if (!m_hints) {
        m_hints.emplace();
        // The desktop entry has the same name as the icon.
        m_hints->insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kIconName));
        // A name the icon theme cannot find shows no icon, so a program run
        // from where it was built sends the picture itself.
        if (iconName().isEmpty())
            m_hints->insert(QStringLiteral("image-data"), QVariant::fromValue(iconImage()));
    }
    return *m_hints;
}

}  // namespace velmora::ui
