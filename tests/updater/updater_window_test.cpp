/*
 * Tests UpdaterWindow against a local ReleaseServer that serves one file plus a manifest signed
 * with the fixture's key. Before each test, init creates a fresh folder holding an executable "old
 * program" file and a StartWitness. Each test builds an UpdaterSetup aimed at that folder and
 * calls prepare(), which can refuse on its own. Most tests then show the window and watch four
 * things: controls found by object name, the ended signal's exit code, the program's bytes and
 * what is left in the folder. RecordingDialogs replaces the message boxes so exact texts, and the
 * absence of retry questions, can be checked.
 */
#include "updater/updater_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

#include "base/ed25519_key.h"
#include "base/release_manifest.h"
#include "base/sha256.h"
#include "release_server.h"
#include "start_witness.h"
#include "support/temp_dir.h"
#include "updater/update_files.h"

using namespace velmora;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Records the message boxes and answers Retry a set number of times.
class RecordingDialogs final : public UpdaterDialogs {
public:
    // Only records the text, so no test ever blocks on a modal box.
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    bool askRetry(QWidget*, const QString& text) override
    {
        questions << text;
        // Answers Retry while the count before the decrement is positive: with retries = 2 the
        // first two questions retry and the third gives up; the default 0 refuses every question.
        return retries-- > 0;
    }
    QStringList messages;
    QStringList questions;
    int retries = 0;
};

}  // namespace

class UpdaterWindowTest : public QObject {
    Q_OBJECT

private:
    // Recreated by init for every test and dropped by cleanup, so no test sees another's files.
    std::unique_ptr<testing::TempDir> m_dir;
    std::unique_ptr<testing::StartWitness> m_witness;
    // Generated once for the fixture object; serve and the failure cases sign with it, and setup
    // puts its public half into every UpdaterSetup, so signatures verify unless a case omits the
    // manifest.
    std::optional<Ed25519PrivateKey> m_key = Ed25519PrivateKey::generate();
    RecordingDialogs m_dialogs;

    // Same name as the default programFileName in setup, so the updater replaces this file.
    fs::path program() const { return m_dir->path() / "velmora"; }
    // The download target the updater derives from the folder and the program name; tests compare
    // its length with bytesReceived and check it is gone after cancel.
    std::string temp() const { return tempPath(m_dir->path().string(), "velmora"); }

    // A new program that reports its start, padded to `size` bytes.
    std::string newProgram(std::size_t size) const { return m_witness->program(size); }

    // A server of the file with a manifest signed for it.
    std::unique_ptr<testing::ReleaseServer> serve(const std::string& content, testing::ServerFaults faults = {})
    {
        auto server = std::make_unique<testing::ReleaseServer>(content, faults);
        // The manifest carries "1.2" (the new version in setup), the served size and the SHA-256
        // of the served bytes, so a plain serve() always describes an intact file.
        server->setManifest(signManifest(
            {"Velmora", "1.2", static_cast<std::int64_t>(content.size()), sha256(content)}, *m_key));
        return server;
    }

    UpdaterSetup setup(const std::string& url, const std::string& programFileName = "velmora")
    {
        UpdaterSetup setup;
        // Current version 1.15 and new version 1.2 are the texts the labels must show; "--console"
        // is the extra argument the witness later reports from the started program.
        setup.arguments = {"Velmora", "1.15", "1.2", url, programFileName, {"--console"}};
        setup.directory = m_dir->path().string();
        // A 1000 B/s floor over 1 s and a 50 ms retry wait keep stalls and retries short, so
        // failing cases end well inside the 15 s waits.
        setup.download.lowSpeedBytesPerSecond = 1000;
        setup.download.lowSpeedTime = 1s;
        setup.download.retryDelay = 50ms;
        setup.publicKeyPem = m_key->publicKey().toPem();
        return setup;
    }

    // No file but the program in the folder: nothing left behind.
    bool onlyTheProgram() const
    {
        // Any other entry, such as a leftover temporary file, makes this false; started.fifo is
        // the one extra name allowed.
        for (const auto& entry : fs::directory_iterator(m_dir->path())) {
            const std::string name = entry.path().filename().string();
            if (name != "velmora" && name != "started.fifo") {
                return false;
            }
        }
        return true;
    }

    template <typename T>
    T* control(UpdaterWindow& window, const char* name)
    {
        auto* found = window.findChild<T*>(QString::fromUtf8(name));
        // qFatal aborts the whole run, so a renamed control fails loudly instead of dereferencing
        // null.
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }

    QString text(UpdaterWindow& window, const char* name) { return control<QLabel>(window, name)->text(); }

private slots:
    void init()
    {
        m_dir = std::make_unique<testing::TempDir>(testing::scriptFolderParent());
        m_witness = std::make_unique<testing::StartWitness>(m_dir->path());
        // Clears messages, questions and retries left by the previous test.
        m_dialogs = RecordingDialogs();
        // Every "nothing changed" check compares the program against exactly these bytes.
        testing::writeFileBytes(program(), "old program");
        ::chmod(program().c_str(), 0755);
    }

    void cleanup()
    {
        // The witness goes first, since it lives inside the folder that is removed next.
        m_witness.reset();
        m_dir.reset();
    }

    void showsTheVersionsAndControls()
    {
        // 400,000 bytes at 100,000 B/s take about 4 s, long enough to see partial progress and an
        // elapsed time of 2 s before the end.
        const auto server = serve(testing::patternBytes(400'000), {.bytesPerSecond = 100'000});
        UpdaterWindow window(setup(server->url()), m_dialogs);
        QVERIFY(window.prepare());
        QCOMPARE(window.windowTitle(), QStringLiteral("软件更新 Velmora"));
        QCOMPARE(window.size(), QSize(368, 179));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(text(window, "透明标签10"), QStringLiteral("Velmora已更新至1.2版，正在为您升级至最新版本..."));
        QCOMPARE(text(window, "透明标签8"), QStringLiteral("当前版本：1.15"));
        QCOMPARE(text(window, "透明标签9"), QStringLiteral("更新版本：1.2"));
        QCOMPARE(text(window, "标签1"), QStringLiteral("发现新版本"));
        // Before show() nothing is transferred, so the progress label still holds its zero
        // placeholder.
        QCOMPARE(text(window, "标签3"), QStringLiteral("正在下载：00.000M/00.000M"));
        QCOMPARE(text(window, "透明标签2"), QStringLiteral("kb/s (为0不做限制)"));

        const struct {
            const char* name;
            QRect geometry;
            const char* text;
        } buttons[] = {
            {"按钮3", {301, 125, 48, 20}, "确定"},
            {"按钮4", {16, 152, 72, 24}, "暂停下载"},
            {"按钮1", {192, 152, 72, 24}, "缩小至托盘"},
            {"按钮2", {280, 152, 72, 24}, "取消更新"},
        };
        for (const auto& b : buttons) {
            auto* button = control<QPushButton>(window, b.name);
            QCOMPARE(button->geometry(), b.geometry);
            QCOMPARE(button->text(), QString::fromUtf8(b.text));
        }
        QCOMPARE(control<QLabel>(window, "透明标签12")->geometry(), QRect(16, 86, 131, 16));
        QCOMPARE(control<QLineEdit>(window, "编辑框1")->geometry(), QRect(88, 125, 88, 20));

        // After the start the ticks fill in the progress.
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(text(window, "标签3").startsWith(QStringLiteral("正在下载：0.")), 5000);
        // The total part reflects the 400,000-byte size from the manifest, even while the received
        // part is still growing.
        QVERIFY(text(window, "标签3").endsWith(QStringLiteral("M/0.4M")));
        QTRY_VERIFY_WITH_TIMEOUT(text(window, "透明标签4") == QStringLiteral("已用时间：0时0分2秒"), 5000);
        QVERIFY(text(window, "透明标签11").endsWith(QLatin1Char('%')));
        QVERIFY(text(window, "透明标签12").startsWith(QStringLiteral("下载速度：")));
        QVERIFY(text(window, "透明标签3").startsWith(QStringLiteral("剩余时间：")));
        const int width = window.findChild<QWidget*>(QStringLiteral("图片框1"))->width();
        // The bar must be neither empty nor as wide as 256 pixels, which proves it is partly
        // filled mid-transfer.
        QVERIFY(width > 0 && width < 256);
    }

    void pauseStopsTheTransferAndResumeFinishesIt()
    {
        // A real program rather than pattern bytes, so that after the install the witness can
        // confirm the new file starts.
        const std::string content = newProgram(300'000);
        const auto server = serve(content, {.bytesPerSecond = 100'000});
        UpdaterWindow window(setup(server->url()), m_dialogs);
        QSignalSpy ended(&window, &UpdaterWindow::ended);
        QVERIFY(window.prepare());
        window.show();
        // Waiting past 20,000 of 300,000 bytes makes the pause land mid-transfer.
        QTRY_VERIFY_WITH_TIMEOUT(window.download()->bytesReceived() > 20'000, 5000);

        auto* pause = control<QPushButton>(window, "按钮4");
        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(pause->text(), QStringLiteral("继续下载"));
        QCOMPARE(text(window, "透明标签12"), QStringLiteral("下载速度：0 KB"));
        QCOMPARE(window.download()->state(), DownloadState::Stopped);
        const std::int64_t held = fileLength(temp());
        // Pausing leaves every received byte on disk; resume relies on this to continue from the
        // file's length.
        QCOMPARE(held, window.download()->bytesReceived());
        QVERIFY(ended.isEmpty());

        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(pause->text(), QStringLiteral("暂停下载"));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 15000);
        // ended carries the exit code as its first argument.
        QCOMPARE(ended.front().front().toInt(), int(kExitUpdated));
        QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join('|')));
        QVERIFY(testing::readFileBytes(program()) == content);
        QCOMPARE(m_witness->waitForStart(), std::optional<std::string>("--console\n"));
        QVERIFY(onlyTheProgram());
        const auto requests = server->requests();
        // The resumed request asks only for the missing range, conditioned on the tag the test
        // server gave, so a changed file would be fetched whole.
        QVERIFY(!requests.back().range.empty());
        QCOMPARE(requests.back().ifRange, std::string("\"v1\""));
    }

    void speedLimitIsGivenInKilobytes()
    {
        const auto server = serve(testing::patternBytes(100'000));
        UpdaterWindow window(setup(server->url()), m_dialogs);
        QVERIFY(window.prepare());
        auto* edit = control<QLineEdit>(window, "编辑框1");
        QTest::keyClicks(edit, QStringLiteral("50"));
        QTest::mouseClick(control<QPushButton>(window, "按钮3"), Qt::LeftButton);
        // 50 typed and confirmed becomes 50 × 1024 = 51,200 bytes per second; a 0 sets the limit
        // back to 0.
        QCOMPARE(window.download()->speedLimit(), 51'200);
        edit->setText(QStringLiteral("0"));
        QTest::mouseClick(control<QPushButton>(window, "按钮3"), Qt::LeftButton);
        QCOMPARE(window.download()->speedLimit(), 0);
    }

    // Each failure shows its own cause; the program stays, nothing is left.
    void failuresNameTheirCauseAndKeepTheProgram()
    {
        const std::string content = newProgram(200'000);
        std::string tampered = content;
        // Flips the low bit of one byte: the size still matches the manifest, so only the SHA-256
        // check can catch it.
        tampered[150'000] ^= 1;
        // Each case changes one thing (a transfer cut at 90,000 bytes, a flipped byte, no
        // manifest, a 404). startsWith is used because some messages get a cause appended.
        const struct {
            const char* what;
            std::string served;
            testing::ServerFaults faults;
            bool withManifest;
            QString message;
        } cases[] = {
            {"broken off", content, {.dropAt = 90'000}, true, QStringLiteral("更新失败!文件下载不完整！")},
            {"tampered", tampered, {}, true,
             QStringLiteral("更新失败!下载的文件与签名不符（SHA-256不符），已删除，程序保持不变。")},
            {"no manifest", content, {}, false,
             QStringLiteral("更新失败!无法获取更新说明（签名清单），拒绝安装：")},
            {"not found", content, {.fileStatus = 404}, true,
             QStringLiteral("更新失败!服务器上找不到更新文件（HTTP 404）")},
        };
        for (const auto& c : cases) {
            RecordingDialogs dialogs;
            auto server = std::make_unique<testing::ReleaseServer>(c.served, c.faults);
            if (c.withManifest) {
                // Signed for the intact content even in the tampered case, so that case differs
                // from the manifest only in its hash.
                server->setManifest(signManifest(
                    {"Velmora", "1.2", static_cast<std::int64_t>(content.size()), sha256(content)}, *m_key));
            }
            UpdaterWindow window(setup(server->url()), dialogs);
            QSignalSpy ended(&window, &UpdaterWindow::ended);
            // A failure may come from prepare() itself or after the start; either way the exit
            // code must be kExitFailed.
            if (window.prepare()) {
                window.show();
                QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 15000);
                QCOMPARE(ended.front().front().toInt(), int(kExitFailed));
            } else {
                QCOMPARE(window.exitCode(), int(kExitFailed));
            }
            QVERIFY2(dialogs.messages.size() == 1, c.what);
            QVERIFY2(dialogs.messages.front().startsWith(c.message), qPrintable(dialogs.messages.front()));
            QVERIFY(dialogs.questions.isEmpty());
            QCOMPARE(testing::readFileBytes(program()), std::string("old program"));
            // The folder is shared by all cases, so this also proves the earlier cases left
            // nothing behind.
            QVERIFY2(onlyTheProgram(), c.what);
            QVERIFY(!m_witness->started());
        }
    }

    void undeletableTempFileEnds()
    {
        // Even root cannot unlink a directory that holds a file.
        fs::create_directories(fs::path(temp()) / "busy");
        const auto server = serve(testing::patternBytes(1000));
        UpdaterWindow window(setup(server->url()), m_dialogs);
        // The temporary path is taken by a non-empty directory that cannot be removed, so prepare
        // refuses, naming that path.
        QVERIFY(!window.prepare());
        QCOMPARE(m_dialogs.messages,
                 QStringList{QStringLiteral("创建临时文件失败！文件可能被占用！请手动删除文件：")
                             + QString::fromStdString(temp())});
        QVERIFY(fs::is_directory(fs::path(temp()) / "busy"));
        QCOMPARE(testing::readFileBytes(program()), std::string("old program"));
        // No request reached the server: the temporary-file check happens before any download.
        QVERIFY(server->requests().empty());
    }

    void programNameWithAPathIsRefused()
    {
        // A real file where a "../velmora" name would lead; it must survive every refused name
        // below.
        const std::string outside = tempPath(m_dir->path().string(), "../velmora");
        testing::writeFileBytes(outside, "not ours to delete");
        const auto server = serve(testing::patternBytes(1000));
        // A parent reference, an absolute path, ".." and an empty name are each refused by prepare
        // with one message and no request.
        for (const char* name : {"../velmora", "/usr/bin/velmora", "..", ""}) {
            RecordingDialogs dialogs;
            UpdaterWindow window(setup(server->url(), name), dialogs);
            QVERIFY(!window.prepare());
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY(dialogs.messages.front().startsWith(QStringLiteral("更新失败!程序文件名无效：")));
        }
        QCOMPARE(testing::readFileBytes(outside), std::string("not ours to delete"));
        QVERIFY(server->requests().empty());
    }

    void aDirectoryInThePlaceOfTheProgramIsNamedBeforeTheDownload()
    {
        fs::remove(program());
        // A non-empty directory stands where the program should be, so replacing it could never
        // succeed.
        fs::create_directories(program() / "in-use");
        const auto server = serve(newProgram(5000));
        UpdaterWindow window(setup(server->url()), m_dialogs);
        QVERIFY(!window.prepare());
        QCOMPARE(window.exitCode(), int(kExitFailed));
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY(m_dialogs.messages.front().startsWith(QStringLiteral("更新失败!程序文件不是普通文件：")));
        QVERIFY(m_dialogs.questions.isEmpty());
        QVERIFY(fs::is_directory(program() / "in-use"));
        // Refused before downloading: no bytes are fetched for an update that could not be
        // installed.
        QVERIFY(server->requests().empty());
    }

    void cancelLeavesNoTemporaryFile()
    {
        const auto server = serve(testing::patternBytes(300'000), {.bytesPerSecond = 100'000});
        UpdaterWindow window(setup(server->url()), m_dialogs);
        QSignalSpy ended(&window, &UpdaterWindow::ended);
        QVERIFY(window.prepare());
        window.show();
        // Cancel is clicked only once some bytes exist, so removing the temporary file is really
        // tested.
        QTRY_VERIFY_WITH_TIMEOUT(fileLength(temp()) > 0, 5000);
        QTest::mouseClick(control<QPushButton>(window, "按钮2"), Qt::LeftButton);
        // No waiting: ended fires during the click, and with kExitUpdated, the same code as a
        // finished update.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.front().front().toInt(), int(kExitUpdated));
        QVERIFY(!window.isVisible());
        QVERIFY(!fs::exists(temp()));
        QCOMPARE(testing::readFileBytes(program()), std::string("old program"));
    }

    void hideAndDrag()
    {
        const auto server = serve(testing::patternBytes(1000));
        UpdaterWindow window(setup(server->url()), m_dialogs);
        QVERIFY(window.prepare());
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* title = control<QLabel>(window, "标签1");
        const QPoint before = window.pos();
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseMove(title, QPoint(80, 30));
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(80, 30));
        // The press at (50, 10) and release at (80, 30) move the pointer by (30, 20), and the
        // window must follow by the same offset.
        QTRY_COMPARE(window.pos(), before + QPoint(30, 20));

        QTest::mouseClick(control<QPushButton>(window, "按钮1"), Qt::LeftButton);
        // Either hiding or minimizing passes, since the tray button may do either.
        QTRY_VERIFY(!window.isVisible() || window.isMinimized());
    }
};

// Creates the application object and runs every private slot, each between init and cleanup; the
// .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UpdaterWindowTest)
#include "updater_window_test.moc"
