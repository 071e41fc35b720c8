// The notices' messages through the desktop's notification service: the
// real NoticeTray and DesktopNotices on a private session bus, with a
// recording service in this process on a connection of its own.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <optional>

#include "recording_notification_service.h"
#include "shell/ui/notices/desktop_notices.h"
#include "shell/ui/notices/notice_tray.h"
#include "support/temp_dir.h"

namespace velmora::ui {
namespace {

using testing::ReceivedNotice;
using testing::RecordingNotificationService;

// This is the upper bound in milliseconds for each single wait on a spy; a wait returns as soon as
// a signal arrives.
constexpr int kAnswerMs = 10000;

// Waits for the spy's count to reach `count`, on its signals.
bool waitForCount(QSignalSpy& spy, int count)
{
    // QSignalSpy::wait returns on the first new signal, so the loop repeats until the total
    // reaches count. Signals emitted before the call are already counted and are not waited for
    // again.
    while (spy.count() < count) {
        if (!spy.wait(kAnswerMs))
            return false;
    }
    return true;
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class DesktopNoticesTest : public ::testing::Test {
protected:
    // Data folders of the test's own: the program's icon is installed only
    // where a case puts it.
    DesktopNoticesTest()
    {
        // Both XDG data variables point into the temporary folder, so the user's and the system's
        // installed icons are left out of the lookup. A case therefore sees an icon only after
        // installIcon.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((data.path() / "home").string()));
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((data.path() / "system").string()));
    }

    void installIcon()
    {
        // The icon is written under the system data folder at the relative path DesktopNotices
        // names. A minimal SVG is enough because the test only checks which icon name is sent.
        const std::filesystem::path icon = data.path() / "system" / DesktopNotices::kInstalledIcon;
        std::filesystem::create_directories(icon.parent_path());
        std::ofstream(icon) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
    }

    velmora::testing::TempDir data;
    // This is the parent widget for each NoticeTray a case builds.
    QWidget owner;
};

TEST_F(DesktopNoticesTest, EachMessageReplacesTheLastOfItsKind)
{
    // The service answers over its own bus connection, so ids come back asynchronously. Each step
    // waits for its delivery before the next is sent.
    RecordingNotificationService service;
    ASSERT_TRUE(service.registered());
    NoticeTray tray(&owner);
    QSignalSpy delivered(&tray.desktopNotices(), &DesktopNotices::delivered);

    struct Step {
        NoticeKind kind;
        const char* title;
        const char* text;
        // The value is an index into steps, so the expected replaces id is read from the notice
        // recorded for that earlier step.
        int replaces;  // the step whose message this one replaces, -1 for none
    };
    const Step steps[] = {
        {NoticeKind::newDraw, "第1001期开奖", "03 01 02 04 05 06 07 08 09 10", -1},
        {NoticeKind::lineResults, "计划开奖结果", "冠军单双【1000-1002期】单→中", -1},
        {NoticeKind::newDraw, "第1002期开奖", "08 10 02 01 05 03 07 04 09 06", 0},
        {NoticeKind::newDraw, "第1004期开奖", "10 09 08 07 06 05 04 03 02 01\n（连同之前漏开的1期）", 2},
        {NoticeKind::lineResults, "计划开奖结果", "冠军单双【1003-1005期】双→无", 1},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.title);
        tray.showMessage(step.kind, step.title, step.text);
        // Waiting here matters because the next message of the same kind can name this one's id
        // only after the service has answered with it.
        ASSERT_TRUE(waitForCount(delivered, int(i) + 1));
        ASSERT_EQ(service.received.size(), i + 1);
        const ReceivedNotice& got = service.received[i];
        EXPECT_EQ(got.summary, text(step.title));
        EXPECT_EQ(got.body, text(step.text));
        // Each kind replaces only its own last message. The third step names the first step's id,
        // the fifth names the second step's id, and the first message of each kind sends 0.
        EXPECT_EQ(got.replacesId, step.replaces < 0 ? 0u : service.received[std::size_t(step.replaces)].id);
        EXPECT_EQ(got.appName, QStringLiteral("Velmora"));
        EXPECT_EQ(got.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("velmora"));
        EXPECT_TRUE(got.actions.isEmpty());
        EXPECT_EQ(got.expireTimeout, -1);  // the desktop's own time
        // The delivered signal carries the kind and the id the service gave.
        EXPECT_EQ(delivered.at(int(i)).at(0).value<NoticeKind>(), step.kind);
        EXPECT_EQ(delivered.at(int(i)).at(1).toUInt(), got.id);
    }
    EXPECT_NE(service.received[0].id, service.received[1].id);
    // While the service took every message, none fell back to the tray balloon.
    EXPECT_EQ(tray.balloonMessages(), 0);
}

TEST_F(DesktopNoticesTest, MessagesSentBeforeTheAnswerStillReplaceTheLastOfTheirKind)
{
    RecordingNotificationService service;
    ASSERT_TRUE(service.registered());
    DesktopNotices notices;
    QSignalSpy delivered(&notices, &DesktopNotices::delivered);
    // All three sends happen before the event loop runs, so none of them has an id yet.
    notices.send(NoticeKind::newDraw, text("第1001期开奖"), text("a"));
    notices.send(NoticeKind::newDraw, text("第1002期开奖"), text("b"));
    notices.send(NoticeKind::newDraw, text("第1003期开奖"), text("c"));

    // The first goes at once; the newest of those after it waits for its id
    // and replaces it; the one between is never shown.
    ASSERT_TRUE(waitForCount(delivered, 2));
    ASSERT_EQ(service.received.size(), 2u);
    EXPECT_EQ(service.received[0].summary, text("第1001期开奖"));
    EXPECT_EQ(service.received[0].replacesId, 0u);
    EXPECT_EQ(service.received[1].summary, text("第1003期开奖"));
    EXPECT_EQ(service.received[1].replacesId, service.received[0].id);
}

TEST_F(DesktopNoticesTest, TheIconIsTheInstalledOneElseThePictureItself)
{
    // The uninstalled case runs first, because installIcon writes into the fixture's folder for
    // the rest of the test.
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        if (installed)
            installIcon();
        RecordingNotificationService service;
        ASSERT_TRUE(service.registered());
        DesktopNotices notices;
        QSignalSpy delivered(&notices, &DesktopNotices::delivered);
        notices.send(NoticeKind::newDraw, text("第1001期开奖"), text("a"));
        ASSERT_TRUE(waitForCount(delivered, 1));
        const ReceivedNotice& got = service.received.at(0);
        if (installed) {
            // With the icon installed, the notification names it and sends no pixels.
            EXPECT_EQ(got.appIcon, QStringLiteral("velmora"));
            EXPECT_FALSE(got.image.has_value());
            continue;
        }
        EXPECT_EQ(got.appIcon, QString());
        ASSERT_TRUE(got.image.has_value());
        const testing::ReceivedImage& image = *got.image;
        // Otherwise the picture is sent as raw image data: a kImageSide square of 8-bit RGBA,
        // whose rows may be padded past width * 4 bytes.
        EXPECT_EQ(image.width, DesktopNotices::kImageSide);
        EXPECT_EQ(image.height, DesktopNotices::kImageSide);
        EXPECT_TRUE(image.hasAlpha);
        EXPECT_EQ(image.bitsPerSample, 8);
        EXPECT_EQ(image.channels, 4);
        ASSERT_GE(image.rowStride, image.width * 4);
        ASSERT_EQ(image.data.size(), qsizetype(image.rowStride) * image.height);
        // The icon is drawn: its middle is opaque, and not one colour.
        const auto pixel = [&image](int x, int y) {
            return image.data.mid(qsizetype(y) * image.rowStride + x * 4, 4);
        };
        const int middle = image.width / 2;
        EXPECT_EQ(static_cast<unsigned char>(pixel(middle, middle).at(3)), 255);
        // Finding any pixel that differs from the middle one shows that more than a flat fill was
        // sent.
        bool varied = false;
        for (int y = 0; y < image.height && !varied; ++y) {
            for (int x = 0; x < image.width && !varied; ++x)
                varied = pixel(x, y) != pixel(middle, middle);
        }
        EXPECT_TRUE(varied);
    }
}

TEST_F(DesktopNoticesTest, WhatTheServiceDoesNotTakeGoesToTheBalloon)
{
    for (const bool serviceRefuses : {false, true}) {
        SCOPED_TRACE(serviceRefuses ? "the service refuses" : "no service");
        // The service is left empty in the no-service case, so nobody owns the notification name
        // on the bus and the send fails.
        std::optional<RecordingNotificationService> service;
        if (serviceRefuses) {
            service.emplace();
            ASSERT_TRUE(service->registered());
            service->refusing = true;
        }
        NoticeTray tray(&owner);
        QSignalSpy delivered(&tray.desktopNotices(), &DesktopNotices::delivered);
        QSignalSpy undelivered(&tray.desktopNotices(), &DesktopNotices::undelivered);
        tray.showMessage(NoticeKind::newDraw, "第1001期开奖", "03 01 02 04 05 06 07 08 09 10");
        // Either failure raises undelivered, with the title and body as its second and third
        // arguments, and the tray counts one balloon message instead.
        ASSERT_TRUE(waitForCount(undelivered, 1));
        EXPECT_EQ(undelivered.at(0).at(1).toString(), text("第1001期开奖"));
        EXPECT_EQ(undelivered.at(0).at(2).toString(), text("03 01 02 04 05 06 07 08 09 10"));
        EXPECT_EQ(tray.balloonMessages(), 1);
        // With no system tray, the balloon is counted but nothing is actually shown.
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            EXPECT_EQ(tray.shownMessages(), 0);
        }

        // The next message asks the service again, which now takes it.
        if (serviceRefuses)
            service->refusing = false;
        else
            service.emplace();
        // In the no-service case the service only comes into being now. The second message
        // therefore shows that DesktopNotices asks the bus again instead of keeping the earlier
        // failure.
        ASSERT_TRUE(service->registered());
        tray.showMessage(NoticeKind::newDraw, "第1002期开奖", "08 10 02 01 05 03 07 04 09 06");
        ASSERT_TRUE(waitForCount(delivered, 1));
        EXPECT_EQ(service->received.back().summary, text("第1002期开奖"));
        // The refused message got no id, so the next message of its kind replaces nothing.
        EXPECT_EQ(service->received.back().replacesId, 0u);
        EXPECT_EQ(tray.balloonMessages(), 1);
        EXPECT_EQ(undelivered.count(), 1);
    }
}

}  // namespace
}  // namespace velmora::ui
