// The window program as a user starts it: velmora-server and velmora as
// processes of their own, the program's new-draw messages going to the
// recording notification service on the private session bus.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <chrono>
#include <map>
#include <string>

#include "drawserver/draws/draw_store.h"
#include "recording_notification_service.h"
#include "support/temp_dir.h"

namespace velmora::ui {
namespace {

using testing::ReceivedNotice;
using testing::RecordingNotificationService;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int msLeft(Clock::time_point deadline)
{
    return int(std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

// Ends a process that is still running: asked first, then made to.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

std::string readLog(const std::filesystem::path& file)
{
    return velmora::testing::readFileBytes(file);
}

// The draws the server published, by period, as the numbers' text.
std::map<QString, QString> storedNumbers(const std::filesystem::path& store)
{
    std::string error;
    auto draws = drawserver::DrawStore::open(store.string(), error);
    std::map<QString, QString> numbers;
    if (!draws) {
        ADD_FAILURE() << error;
        return numbers;
    }
    for (const drawserver::StoredDraw& stored : draws->newest(1000).value_or(std::vector<drawserver::StoredDraw>{}))
        numbers[QString::fromStdString(stored.draw.period)] = QString::fromStdString(stored.draw.numbers);
    return numbers;
}

TEST(ProgramNoticesTest, EachNewDrawIsToldThroughTheServiceReplacingTheLast)
{
    RecordingNotificationService service;
    ASSERT_TRUE(service.registered());
    velmora::testing::TempDir folder;
    const auto deadline = Clock::now() + 90s;

    // A draw every 2 seconds; the port from its start-up line.
    QProcess server;
    server.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    server.setReadChannel(QProcess::StandardError);
    server.start(QStringLiteral(VELMORA_SERVER_PROGRAM),
                 {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--interval"),
                  QStringLiteral("2"), QStringLiteral("--db"),
                  QString::fromStdString((folder.path() / "draws.sqlite").string())});
    const QRegularExpression serving(QStringLiteral("serving (http://127\\.0\\.0\\.1:[0-9]+/)"));
    QString said;
    QRegularExpressionMatch url;
    while (!(url = serving.match(said)).hasMatch() && server.waitForReadyRead(msLeft(deadline)))
        said += QString::fromUtf8(server.readAllStandardError());
    ASSERT_TRUE(url.hasMatch()) << said.toStdString();

    // Nothing of the machine's: settings, data folders and the display are
    // the test's own; the session bus is the private one.
    const std::filesystem::path programLog = folder.path() / "velmora.log";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VELMORA_SERVER_URL"), url.captured(1));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(name), QString::fromStdString((folder.path() / name).string()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(QString::fromStdString(programLog.string()));
    program.start(QStringLiteral(VELMORA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(msLeft(deadline)));

    // Two new draws told, the second replacing the first.
    QSignalSpy notified(&service, &RecordingNotificationService::notified);
    while (service.received.size() < 2 && program.state() == QProcess::Running && msLeft(deadline) > 0)
        notified.wait(std::min(msLeft(deadline), 1000));
    const bool ran = program.state() == QProcess::Running;
    stop(program);
    stop(server);
    ASSERT_TRUE(ran) << "the program ended:\n" << readLog(programLog);
    ASSERT_GE(service.received.size(), 2u) << readLog(programLog);

    const std::map<QString, QString> published = storedNumbers(folder.path() / "draws.sqlite");
    const QRegularExpression title(QStringLiteral("^第([0-9]+)期开奖$"));
    QString lastPeriod;
    for (std::size_t i = 0; i < 2; ++i) {
        const ReceivedNotice& got = service.received[i];
        SCOPED_TRACE(got.summary.toStdString());
        const QRegularExpressionMatch period = title.match(got.summary);
        ASSERT_TRUE(period.hasMatch());
        // The draw's numbers as the server published them, spaced; skipped
        // draws are counted on a second line.
        ASSERT_EQ(published.count(period.captured(1)), 1u);
        QString numbers = published.at(period.captured(1));
        numbers.replace(QLatin1Char(','), QLatin1Char(' '));
        EXPECT_EQ(got.body.section(QLatin1Char('\n'), 0, 0), numbers);
        EXPECT_EQ(got.appName, QStringLiteral("Velmora"));
        // Run from the build, not installed: the picture comes with the message.
        EXPECT_EQ(got.appIcon, QString());
        EXPECT_TRUE(got.image.has_value());
        EXPECT_EQ(got.replacesId, i == 0 ? 0u : service.received[0].id);
        if (i > 0) {
            EXPECT_GT(period.captured(1).toLongLong(), lastPeriod.toLongLong());
        }
        lastPeriod = period.captured(1);
    }
}

}  // namespace
}  // namespace velmora::ui
