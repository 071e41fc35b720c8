/*
 * Shows an update in a frameless window of fixed size, with labels placed over a painted
 * background, and drives an UpdateJob from it. prepare() fills the version texts and runs the
 * job's checks. The first showEvent schedules startTransfer, which starts the download and two
 * timers: a 35 ms one for the byte count, and a one-second one for speed, times and bar that also
 * watches the download's state. Success leads to finish(), which installs (offering a retry while
 * the file is busy) and starts the new program; failure leads to fail(). Every path ends in end(),
 * which runs once, calls discard() and emits ended.
 */
#include "updater/updater_window.h"

#include <QCloseEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSystemTrayIcon>

#include <cstdio>

#include "base/text_value.h"
#include "updater/progress_picture.h"
#include "updater/progress_texts.h"
#include "updater/updater_pictures.h"

namespace velmora {

namespace {

// Shared by layout and painting: the title and bottom labels cover the rectangles that paintEvent
// fills, and the progress picture grows from the track's left edge.
constexpr QRect kTitleBar(0, 0, 368, 32);
constexpr QRect kBottomBar(0, 148, 368, 31);
constexpr QRect kProgressTrack(56, 67, 256, 16);

QString fromUtf8(const std::string& text)
{
    // Converts with the explicit size rather than stopping at a NUL byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The selectors match the object names set in buildControls, so renaming a control there drops its
// styling here.
const char* const kStyle = R"(
QLabel { color: #2b3a4e; }
QLabel#标签1 { color: white; font-weight: bold; padding-left: 34px; }
QLabel#透明标签10 { color: #1d5fbf; }
QLabel#标签3, QLabel#透明标签11 { color: #4a5a70; }
QLabel#透明标签2 { color: #7a8799; }
QLineEdit {
    border: 1px solid #b7c3d4; border-radius: 3px; padding: 0 4px;
    background: white; selection-background-color: #2f86eb;
}
QLineEdit:focus { border-color: #2f86eb; }
QPushButton {
    color: #24344a; border: 1px solid #aebcd0; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6ecf4);
}
QPushButton:hover { border-color: #2f86eb; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe8f9); }
QPushButton:pressed { background: #cfdff5; }
QPushButton#按钮4 {
    color: white; border-color: #1b62c4;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f9cf5, stop:1 #2676dd);
}
QPushButton#按钮4:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #64aaf8, stop:1 #2f86eb); }
QPushButton#按钮4:pressed { background: #1f68c8; }
)";

}  // namespace

void MessageBoxDialogs::showMessage(QWidget* parent, const QString& text)
{
    // A modal box with its button relabelled; exec() blocks until it is closed.
    QMessageBox box(QMessageBox::Information, QStringLiteral("信息："), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool MessageBoxDialogs::askRetry(QWidget* parent, const QString& text)
{
    // Retry is the default button, so Enter retries. Closing the box any other way counts as
    // cancel and returns false.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("信息："), text, QMessageBox::Retry | QMessageBox::Cancel,
                    parent);
    box.button(QMessageBox::Retry)->setText(QStringLiteral("重试"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Retry);
    return box.exec() == QMessageBox::Retry;
}

UpdaterWindow::UpdaterWindow(UpdaterSetup setup, UpdaterDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_job(std::move(setup)), m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("软件更新"));
    setWindowIcon(updaterIcon());
    // Matches the rectangles below: kBottomBar starts at 148 and is 31 high, ending at 179.
    setFixedSize(368, 179);
    QFont base = font();
    // Fonts are tried in order, with the widget's own family as the last fallback.
    base.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei"), base.family()});
    base.setPixelSize(12);
    setFont(base);
    setStyleSheet(QString::fromUtf8(kStyle));
    buildControls();

    connect(&m_progressTimer, &QTimer::timeout, this, &UpdaterWindow::progressTick);
    connect(&m_sizeTimer, &QTimer::timeout, this, &UpdaterWindow::sizeTick);
}

UpdaterWindow::~UpdaterWindow()
{
    m_job.discard();
}

void UpdaterWindow::buildControls()
{
    const auto label = [this](const char* name, const QRect& geometry, const char* text) {
        auto* control = new QLabel(QString::fromUtf8(text), this);
        control->setObjectName(QString::fromUtf8(name));
        control->setGeometry(geometry);
        return control;
    };
    const auto button = [this](const char* name, const QRect& geometry, const char* text) {
        auto* control = new QPushButton(QString::fromUtf8(text), this);
        control->setObjectName(QString::fromUtf8(name));
        control->setGeometry(geometry);
        control->setCursor(Qt::PointingHandCursor);
        control->setFocusPolicy(Qt::TabFocus);
        return control;
    };

    m_titleBar = label("标签1", kTitleBar, "发现新版本");
    m_messageLabel = label("透明标签10", QRect(8, 32, 352, 15), "");
    m_currentLabel = label("透明标签8", QRect(48, 43, 120, 24), "当前版本：");
    m_newLabel = label("透明标签9", QRect(184, 43, 120, 24), "更新版本：");
    label("透明标签7", QRect(16, 67, 40, 16), "进度：");
    m_progress = new ProgressPicture(this);
    m_progress->setObjectName(QStringLiteral("图片框1"));
    // The picture starts with zero width; progressTick() resizes it from the download's progress.
    m_progress->setGeometry(kProgressTrack.x(), kProgressTrack.y(), 0, kProgressTrack.height());
    m_percentLabel = label("透明标签11", QRect(312, 67, 40, 16), "");
    m_percentLabel->setAlignment(Qt::AlignCenter);
    // The placeholder figures show until sizeTick() sees the first bytes.
    m_sizeLabel = label("标签3", QRect(160, 88, 187, 12), "正在下载：00.000M/00.000M");
    m_sizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = font();
    small.setPixelSize(11);
    m_sizeLabel->setFont(small);
    m_speedLabel = label("透明标签12", QRect(16, 86, 131, 16), "下载速度：");
    m_elapsedLabel = label("透明标签4", QRect(16, 105, 160, 20), "已用时间：");
    m_remainingLabel = label("透明标签3", QRect(184, 105, 168, 20), "剩余时间：");
    label("透明标签1", QRect(16, 125, 64, 20), "速度限制：");
    m_limitEdit = new QLineEdit(this);
    m_limitEdit->setObjectName(QStringLiteral("编辑框1"));
    m_limitEdit->setGeometry(88, 125, 88, 20);
    // The limit is typed in KB/s, from 0 to 2,000,000.
    m_limitEdit->setValidator(new QIntValidator(0, 2'000'000, m_limitEdit));
    m_limitEdit->setPlaceholderText(QStringLiteral("0"));
    // Click focus only: tabbing through the window does not land in the edit.
    m_limitEdit->setFocusPolicy(Qt::ClickFocus);
    label("透明标签2", QRect(177, 125, 122, 20), "kb/s (为0不做限制)")->setIndent(4);
    m_limitButton = button("按钮3", QRect(301, 125, 48, 20), "确定");
    m_bottomBar = label("标签2", kBottomBar, "");
    // Lowered so the bar stays behind every sibling, including the buttons drawn on top of it.
    m_bottomBar->lower();
    m_pauseButton = button("按钮4", QRect(16, 152, 72, 24), "暂停下载");
    m_trayButton = button("按钮1", QRect(192, 152, 72, 24), "缩小至托盘");
    m_cancelButton = button("按钮2", QRect(280, 152, 72, 24), "取消更新");

    connect(m_pauseButton, &QPushButton::clicked, this, &UpdaterWindow::togglePause);
    connect(m_limitButton, &QPushButton::clicked, this, &UpdaterWindow::applySpeedLimit);
    connect(m_limitEdit, &QLineEdit::returnPressed, this, &UpdaterWindow::applySpeedLimit);
    connect(m_trayButton, &QPushButton::clicked, this, &UpdaterWindow::hideToTray);
    // Cancelling is not a failure: it ends with the same code as a finished update.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { end(kExitUpdated); });
}

void UpdaterWindow::refuse(const UpdateProblem& problem)
{
    // Marks the window ended without going through end(): no ended signal is emitted and nothing
    // is hidden, so prepare()'s false result is what reports the refusal. Because m_ended is set,
    // a later startTransfer() returns at once.
    m_exitCode = kExitFailed;
    m_ended = true;
    std::fprintf(stderr, "velmora-updater: %s\n", problem.detail.c_str());
    m_dialogs.showMessage(this, fromUtf8(problem.message));
}

bool UpdaterWindow::prepare()
{
    const UpdaterArguments& arguments = m_job.setup().arguments;
    // The texts are filled before the checks, so a refusal is shown with the program's name and
    // versions.
    setWindowTitle(QStringLiteral("软件更新 ") + fromUtf8(arguments.softwareName));
    m_messageLabel->setText(fromUtf8(arguments.softwareName) + QStringLiteral("已更新至")
                            + fromUtf8(arguments.newVersion) + QStringLiteral("版，正在为您升级至最新版本..."));
    m_currentLabel->setText(QStringLiteral("当前版本：") + fromUtf8(arguments.currentVersion));
    m_newLabel->setText(QStringLiteral("更新版本：") + fromUtf8(arguments.newVersion));

    if (auto problem = m_job.prepare()) {
        refuse(*problem);
        return false;
    }
    // Cached from the signed length; the progress and size texts divide by it.
    m_length = m_job.length();
    m_paused = false;

    // A tray icon is made only where a notification area exists; hideToTray() relies on m_tray
    // being null otherwise.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(updaterIcon(), this);
        m_tray->setToolTip(QStringLiteral("软件更新器工作中.."));
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A single or double click on the tray icon brings the window back.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                showNormal();
                raise();
                activateWindow();
            }
        });
        m_tray->show();
    }
    return true;
}

void UpdaterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_transferBegun keeps a later show, such as returning from the tray, from starting again.
    // download() is null when prepare() refused.
    if (!m_transferBegun && m_job.download()) {
        m_transferBegun = true;
        // Let the window paint itself before the transfer begins.
        QTimer::singleShot(200, this, &UpdaterWindow::startTransfer);
    }
}

void UpdaterWindow::startTransfer()
{
    // The window may have been cancelled or closed during the 200 ms delay.
    if (m_ended) {
        return;
    }
    m_elapsed = 0;
    // The size timer runs even if the user paused before the transfer began. The download and the
    // one-second timer start only when not paused.
    m_sizeTimer.start(35);
    if (!m_paused) {
        m_job.download()->start();
        m_progressTimer.start(1000);
        // One tick right away, so the figures appear without waiting a second.
        progressTick();
    }
}

void UpdaterWindow::sizeTick()
{
    const std::int64_t received = m_job.download()->bytesReceived();
    // Nothing is shown until the first byte arrives, so the placeholder stays until then.
    if (received > 0) {
        m_started = true;
        m_sizeLabel->setText(fromUtf8(downloadedText(received, m_length)));
    }
}

void UpdaterWindow::progressTick()
{
    const FileDownload& download = *m_job.download();
    const std::int64_t received = download.bytesReceived();
    if (received > 0) {
        m_started = true;
    }
    // Counts ticks of the one-second timer, so paused time, when the timer is stopped, is not
    // counted. Three ticks give an elapsed time of 3.
    ++m_elapsed;
    const ProgressTexts texts = progressTexts(received, m_length, download.speed(), m_elapsed);
    m_percentLabel->setText(fromUtf8(texts.percent));
    m_progress->resize(texts.barWidth, kProgressTrack.height());
    m_speedLabel->setText(fromUtf8(texts.speed));
    m_elapsedLabel->setText(fromUtf8(texts.elapsed));
    m_remainingLabel->setText(fromUtf8(texts.remaining));

    // The texts are refreshed before the state is acted on, so the last figures are visible when
    // finish() or fail() runs.
    switch (download.state()) {
    case DownloadState::Succeeded:
        finish();
        break;
    case DownloadState::Failed:
        fail(m_job.downloadProblem());
        break;
    case DownloadState::Idle:
    case DownloadState::Running:
    case DownloadState::Stopped:
        break;
    }
}

void UpdaterWindow::togglePause()
{
    FileDownload* download = m_job.download();
    if (!download || m_ended) {
        return;
    }
    if (!m_paused) {
        // stop() returns the data that resume() needs to continue from where the transfer stopped.
        m_resumeData = download->stop();
        m_paused = true;
        // Stopping the timer freezes the elapsed count and keeps the state from being checked
        // while paused.
        m_progressTimer.stop();
        m_speedLabel->setText(QStringLiteral("下载速度：0 KB"));
        m_pauseButton->setText(QStringLiteral("继续下载"));
    } else {
        download->resume(m_resumeData);
        m_progressTimer.start(1000);
        m_paused = false;
        m_pauseButton->setText(QStringLiteral("暂停下载"));
    }
}

void UpdaterWindow::applySpeedLimit()
{
    // Reads kilobytes per second and passes bytes: 100 gives 102400.
    const std::int64_t kilobytes = integerValue(m_limitEdit->text().toStdString());
    if (FileDownload* download = m_job.download()) {
        // A value of zero or below passes 0, which the label beside the edit describes as no
        // limit.
        download->setSpeedLimit(kilobytes > 0 ? kilobytes * 1024 : 0);
    }
}

void UpdaterWindow::hideToTray()
{
    // hide() is used only when the tray icon exists to bring the window back.
    if (m_tray) {
        hide();
    } else {
        // No notification area to come back from: minimise instead.
        showMinimized();
    }
}

void UpdaterWindow::finish()
{
    // The timers stop first because the dialogs below run their own event loop; a tick firing
    // there would call finish() again.
    m_progressTimer.stop();
    m_sizeTimer.stop();
    if (m_tray) {
        m_tray->hide();
    }
    // Repeats install() while the file is busy and the user chooses retry.
    for (;;) {
        const auto problem = m_job.install();
        if (!problem) {
            break;
        }
        std::fprintf(stderr, "velmora-updater: %s\n", problem->detail.c_str());
        // Only a busy file is worth another try; every other cause ends here.
        if (!problem->retryable || !m_dialogs.askRetry(this, fromUtf8(problem->message))) {
            // A retryable problem that the user declined was already shown in the retry box, so no
            // second message appears.
            if (!problem->retryable) {
                m_dialogs.showMessage(this, fromUtf8(problem->message));
            }
            end(kExitFailed);
            return;
        }
    }
    // A failure to start is shown, but the update still exits as done because the program was
    // replaced.
    if (auto problem = m_job.startNewProgram()) {
        m_dialogs.showMessage(this, fromUtf8(problem->message));
    }
    end(kExitUpdated);
}

void UpdaterWindow::fail(const UpdateProblem& problem)
{
    // Stops the timers before the modal message box for the same reason as finish().
    m_progressTimer.stop();
    m_sizeTimer.stop();
    if (m_tray) {
        m_tray->hide();
    }
    std::fprintf(stderr, "velmora-updater: download of %s failed: %s\n", m_job.setup().arguments.downloadUrl.c_str(),
                 problem.detail.c_str());
    // The partial file is of no use; the program itself stays as it was.
    m_job.discard();
    m_dialogs.showMessage(this, fromUtf8(problem.message));
    end(kExitFailed);
}

void UpdaterWindow::end(int exitCode)
{
    // Runs once: cancel, close, finish and fail all come here, and only the first call sets the
    // exit code.
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_exitCode = exitCode;
    m_progressTimer.stop();
    m_sizeTimer.stop();
    // A cancelled or failed update leaves no temporary file behind.
    m_job.discard();
    if (m_tray) {
        m_tray->hide();
    }
    // The window is hidden before ended is emitted.
    hide();
    emit ended(exitCode);
}

void UpdaterWindow::closeEvent(QCloseEvent* event)
{
    // Closing ends with whatever m_exitCode holds; end() ignores the call when the window has
    // already ended.
    end(m_exitCode);
    event->accept();
}

void UpdaterWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Lines are drawn on rectangles moved in by half a pixel, so one-pixel borders fall on pixel
    // centres under antialiasing.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xf7, 0xf9, 0xfc));

    QLinearGradient title(kTitleBar.topLeft(), kTitleBar.bottomLeft());
    title.setColorAt(0.0, QColor(0x3a, 0x8d, 0xf0));
    title.setColorAt(1.0, QColor(0x1f, 0x66, 0xc8));
    painter.fillRect(kTitleBar, title);
    // The icon occupies 10 to 28 pixels from the left; the title label's 34-pixel left padding
    // keeps its text clear of it.
    updaterIcon().paint(&painter, QRect(10, 7, 18, 18));

    painter.fillRect(kBottomBar, QColor(0xea, 0xef, 0xf6));
    painter.setPen(QColor(0xd3, 0xdc, 0xe8));
    painter.drawLine(kBottomBar.topLeft(), kBottomBar.topRight());

    // The empty progress track under the picture.
    painter.setPen(QColor(0xc3, 0xcd, 0xdb));
    painter.setBrush(QColor(0xe4, 0xea, 0xf2));
    painter.drawRoundedRect(QRectF(kProgressTrack).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

    painter.setPen(QColor(0x9d, 0xb0, 0xc8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void UpdaterWindow::mousePressEvent(QMouseEvent* event)
{
    // With no system title bar, a left-button drag anywhere on the window moves it.
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragPosition = event->globalPosition().toPoint();
    }
}

void UpdaterWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPoint now = event->globalPosition().toPoint();
        // Moves by the change since the last event and stores the new position, so the window
        // follows the pointer step by step.
        move(pos() + now - m_dragPosition);
        m_dragPosition = now;
    }
}

void UpdaterWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Releasing the left button ends the drag.
        m_dragging = false;
    }
}

}  // namespace velmora
