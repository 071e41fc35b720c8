/*
 * Builds the frameless main window from absolutely placed widgets and relays their clicks and
 * choices to MainWindowEvents, dropping them while no events object is set. A single-shot precise
 * timer, re-armed at each wake, drives the countdown ticks in step with whole wall-clock seconds.
 * The web pane is made lazily. The first paint draws and caches the background, hands it to the
 * countdown label, and schedules webPane() for after that paint. An address opened before then is
 * approved and kept pending until the pane loads it. A left-button press drags the window, through
 * the system where it can, otherwise by following the mouse.
 */
#include "shell/ui/window/main_window.h"

#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "base/text_value.h"
#include "shell/main_window_events.h"
#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/balloon_tip.h"
#include "shell/ui/window/countdown_label.h"
#include "shell/ui/window/countdown_pace.h"
#include "shell/ui/window/history_list.h"
#include "shell/ui/window/number_badge.h"
#include "shell/ui/theme/picture_button.h"
#include "shell/ui/window/plan_chooser.h"
#include "shell/ui/window/plan_edit.h"
#include "shell/ui/window/tool_row.h"
#include "shell/ui/window/plan_tabs.h"
#include "shell/ui/theme/ui_fonts.h"
#include "shell/ui/window/web_pane.h"
#include "shell/ui/window/window_layout.h"

namespace velmora::ui {

namespace {

// Heading texts start after the accent bar drawn in the background.
constexpr int kHeadingIndent = 11;

// Both roles are set: labels paint with WindowText, text-entry widgets with Text.
void setTextColor(QWidget& widget, QRgb rgb)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColor(rgb));
    palette.setColor(QPalette::Text, QColor(rgb));
    widget.setPalette(palette);
}

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("主窗口"));
    // Closing the window also deletes it, so close() from the close button ends its life.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(layout::kMainWindowSize);
    setWindowIcon(artwork::applicationIcon());
    setFont(uiFont(FontFace::YaHei, 12));
    setTextColor(*this, artwork::kInkColor);

    m_countdownTimer.setObjectName(QStringLiteral("时钟_剩余开奖时间"));
    m_countdownTimer.setTimerType(Qt::PreciseTimer);
    // Single shot, and restarted at each wake from the clock itself, so a late wake does not push
    // the following wakes late.
    m_countdownTimer.setSingleShot(true);
    connect(&m_countdownTimer, &QTimer::timeout, this, [this] {
        // Armed again first: a tick may stop the countdown.
        armCountdown();
        // m_events is checked before each tick, so the loop ends if a tick clears it.
        for (int tick = 0; tick < kCountdownTicksPerWake && m_events; ++tick)
            m_events->onCountdownTick();
    });

    // Order matters: buildPlanChoice hands m_planEdit to PlanTabs, so the plan area must come
    // first, and siblings made later are stacked above earlier ones.
    buildTopBar();
    buildLiveDraw();
    buildPlanArea();
    buildPlanChoice();
    buildHistoryArea();

    // With no events object, every navigation is allowed.
    m_webGuard.setReporter(
        [this](const std::string& url) { return m_events ? m_events->onWebNavigation(url) : true; });
    m_copyTip = new BalloonTip(this);
    m_copyTip->setObjectName(QStringLiteral("气球提示框1"));
    m_noticeTip = new BalloonTip(this);
    m_noticeTip->setObjectName(QStringLiteral("noticeTip"));
    m_undoTip = new BalloonTip(this);
    m_undoTip->setObjectName(QStringLiteral("undoTip"));
    connect(m_undoTip, &BalloonTip::clicked, this, [this] {
        if (m_events)
            m_events->onUndo();
    });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(available.center());
        // Centred on the primary screen's free area, with the top-left kept inside it. A 1400-wide
        // window on a 1366-wide area would start at −17, so it is moved to the area's left edge.
        move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
    }
}

MainWindow::~MainWindow()
{
    // The pane's window sits in the pane's place: the pane goes first and
    // takes its window along, so its place never holds a window of its own.
    delete m_web;
}

// May be null; every relay checks before calling.
void MainWindow::setEvents(MainWindowEvents* events)
{
    m_events = events;
}

QLabel* MainWindow::makeLabel(const char* name, const QRect& geometry, const QString& text, const QFont& font,
                              QWidget* parent)
{
    // Without a parent, the label goes on the window itself; the name is read as UTF-8.
    auto* label = new QLabel(text, parent ? parent : this);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void MainWindow::buildTopBar()
{
    m_title = makeLabel("透明标签_窗口标题", layout::kTitle, QString(), uiFont(FontFace::YaHei, 16, true));
    m_title->setIndent(24);
    setTextColor(*m_title, 0xffffff);

    m_close = new PictureButton(artwork::ButtonLook::Close, QString(), this);
    m_close->setObjectName(QStringLiteral("图形按钮1"));
    m_close->setGeometry(layout::kCloseButton);
    m_close->setToolTip(QStringLiteral("关闭"));
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);

    m_minimise = new PictureButton(artwork::ButtonLook::Minimise, QString(), this);
    m_minimise->setObjectName(QStringLiteral("图形按钮2"));
    m_minimise->setGeometry(layout::kMinimiseButton);
    m_minimise->setToolTip(QStringLiteral("最小化"));
    connect(m_minimise, &QAbstractButton::clicked, this, &QWidget::showMinimized);
}

void MainWindow::buildLiveDraw()
{
    QLabel* heading =
        makeLabel("透明标签1", layout::kLiveHeading, QStringLiteral("实时开奖"), uiFont(FontFace::YaHei, 14, true));
    heading->setIndent(kHeadingIndent);

    m_periodLabel = makeLabel("透明标签_当前期号", layout::kPeriodLabel, QStringLiteral("当前期号:00000000-00"),
                              uiFont(FontFace::YaHei, 14));
    m_periodLabel->setAlignment(Qt::AlignCenter);
    setTextColor(*m_periodLabel, artwork::kScoreboardInk);

    // The badges are numbered 1 to 10 in their layout and names, and stored at indexes 0 to 9.
    for (int i = 1; i <= 10; ++i) {
        auto* badge = new NumberBadge(this);
        badge->setObjectName(QStringLiteral("透明标签_开奖%1").arg(i));
        badge->setGeometry(layout::numberLabel(i));
        badge->setFont(uiFont(FontFace::Default, 29, true));
        badge->setText(QStringLiteral("00"));
        m_numbers[static_cast<std::size_t>(i - 1)] = badge;
    }

    makeLabel("透明标签17", layout::kCountdownCaption, QStringLiteral("开奖剩余时间："), uiFont(FontFace::YaHei, 14));
    m_countdown = new CountdownLabel(this);
    m_countdown->setObjectName(QStringLiteral("透明标签_开奖时间"));
    m_countdown->setGeometry(layout::kCountdown);
    m_countdown->setFont(uiFont(FontFace::YaHei, 19, true));
    setTextColor(*m_countdown, artwork::kAccentColor);
    m_countdown->setText(QStringLiteral("00：00：00"));

    m_tools = new ToolRow(this);
    m_tools->setGeometry(layout::kToolRow);
    connect(m_tools, &ToolRow::exportHistoryChosen, this, [this] {
        if (m_events)
            m_events->onExportHistory();
    });
    connect(m_tools, &ToolRow::exportPlansChosen, this, [this] {
        if (m_events)
            m_events->onExportPlans();
    });
}

void MainWindow::buildPlanArea()
{
    m_planEdit = new PlanEdit(this);
    m_planEdit->setObjectName(QStringLiteral("编辑框_计划"));
    m_planEdit->setGeometry(layout::kPlanBox);
    m_planEdit->setFont(uiFont(FontFace::YaHei, 13));
    // Lines start below the periods panel and the plan tabs, which cover the
    // box's top, and end above the plan's figures.
    m_planEdit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffff; color: #243047;"
                                             " border: 1px solid #c3ccda; border-radius: 3px;"
                                             " padding: 61px 2px 138px 6px;"
                                             " selection-background-color: #2f6bc4; selection-color: #ffffff; }"));

    m_periodsPanel = new QWidget(this);
    m_periodsPanel->setObjectName(QStringLiteral("画板_期数设置"));
    m_periodsPanel->setGeometry(layout::kPeriodsPanel);
    m_periodsPanel->setAutoFillBackground(true);
    setPeriodsPanelColor(QColor(0xffffff));

    QLabel* caption = makeLabel("透明标签7", layout::kPeriodsCaption, QStringLiteral("公式期数设置"),
                                uiFont(FontFace::YaHei, 12, true), m_periodsPanel);
    setTextColor(*caption, artwork::kInkColor);

    m_periodsList = new QComboBox(m_periodsPanel);
    m_periodsList->setObjectName(QStringLiteral("组合框_公式期数"));
    m_periodsList->setGeometry(layout::kPeriodsList);
    // The three choices that formulaPeriods() reads back as numbers.
    m_periodsList->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_periodsList->setFont(uiFont(FontFace::YaHei, 12));
    m_periodsList->setFocusPolicy(Qt::NoFocus);

    m_periodsSwitch = new PictureButton(artwork::ButtonLook::Blue, QStringLiteral("切换"), m_periodsPanel);
    m_periodsSwitch->setObjectName(QStringLiteral("超级按钮_期数切换"));
    m_periodsSwitch->setGeometry(layout::kPeriodsSwitch);
    m_periodsSwitch->setFont(uiFont(FontFace::HeiTi, 12, true));
    connect(m_periodsSwitch, &QAbstractButton::clicked, this, [this] {
        // The periods reported are those chosen at the moment of the click.
        if (m_events)
            m_events->onPeriodsSwitch(formulaPeriods());
    });

    m_clearPlans = new PictureButton(artwork::ButtonLook::Red, QStringLiteral("清理计划"), this);
    m_clearPlans->setObjectName(QStringLiteral("超级按钮_清理计划"));
    m_clearPlans->setGeometry(layout::kClearPlans);
    m_clearPlans->setFont(uiFont(FontFace::HeiTi, 12, true));
    connect(m_clearPlans, &QAbstractButton::clicked, this, [this] {
        if (m_events)
            m_events->onClearPlans();
    });

    m_copy = new PictureButton(artwork::ButtonLook::Blue, QStringLiteral("复制"), this);
    m_copy->setObjectName(QStringLiteral("超级按钮_复制"));
    m_copy->setGeometry(layout::kCopy);
    m_copy->setFont(uiFont(FontFace::HeiTi, 12, true));
    connect(m_copy, &QAbstractButton::clicked, this, [this] {
        if (m_events)
            m_events->onCopy();
    });
}

void MainWindow::buildPlanChoice()
{
    m_planChooser = new PlanChooser(this);
    m_planChooser->setObjectName(QStringLiteral("画板_计划选择"));
    m_planChooser->setGeometry(layout::kPlanChooser);
    // The chosen plan name goes out as a UTF-8 standard string.
    connect(m_planChooser, &PlanChooser::addRequested, this, [this](const QString& name) {
        if (m_events)
            m_events->onAddPlan(name.toStdString());
    });

    m_planFigures = makeLabel("透明标签_随机对照", layout::kPlanFigures, QString(), uiFont(FontFace::YaHei, 12));
    m_planFigures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so plan figures are never read as markup.
    m_planFigures->setTextFormat(Qt::PlainText);
    m_planFigures->setStyleSheet(QStringLiteral("QLabel { background: #f5f7fb; color: #243047;"
                                                " border-top: 1px solid #dde3ec; padding: 4px 8px; }"));

    // PlanTabs takes the edit box and the figures label by reference, so both must exist first.
    m_planTabs = new PlanTabs(*m_planEdit, *m_planFigures, this);
    m_planTabs->setObjectName(QStringLiteral("选择夹_计划"));
    m_planTabs->setGeometry(layout::kPlanTabs);
    // The closed tab's index goes out as the plan to remove.
    connect(m_planTabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (m_events)
            m_events->onRemovePlan(index);
    });
}

void MainWindow::buildHistoryArea()
{
    QLabel* heading = makeLabel("透明标签2", layout::kHistoryHeading, QStringLiteral("历史开奖"),
                                uiFont(FontFace::YaHei, 14, true));
    heading->setIndent(kHeadingIndent);

    // The spaces line the words up over the list's columns, since the list's own header is hidden.
    QLabel* caption = makeLabel("标签1", layout::kHistoryCaption, QStringLiteral("     开奖期号        开奖号"),
                                uiFont(FontFace::YaHei, 12));
    setTextColor(*caption, artwork::kMutedInkColor);

    m_history = new HistoryList(this);
    m_history->setObjectName(QStringLiteral("超级列表框_历史开奖"));
    m_history->setGeometry(layout::kHistoryList);
}

void MainWindow::setTitle(const QString& text)
{
    // The same text names the window for the system and shows in the drawn title bar.
    setWindowTitle(text);
    m_title->setText(text);
}

void MainWindow::setCountdownText(const QString& text)
{
    // Ticks come ten times a second; the text changes once.
    m_countdown->setText(text);
}

void MainWindow::showCurrentDraw(const QString& periodLabel, const QStringList& numbers)
{
    // Compared before setting, so only a change of period counts as a new draw for the web pane.
    const bool newDraw = m_periodLabel->text() != periodLabel;
    m_periodLabel->setText(periodLabel);
    // Extra numbers are ignored; with fewer than ten, the remaining badges keep their old text.
    const auto count = std::min<qsizetype>(numbers.size(), static_cast<qsizetype>(m_numbers.size()));
    for (qsizetype i = 0; i < count; ++i)
        m_numbers[static_cast<std::size_t>(i)]->setText(numbers[i]);
    // The page in the pane shows the draw the window shows.
    if (newDraw && m_web)
        m_web->newDrawShown();
}

void MainWindow::addHistoryRow(const QString& period, const QString& numbers)
{
    // Each row goes on top of the list.
    m_history->addRow(period, numbers);
}

void MainWindow::clearHistoryRows()
{
    m_history->clearRows();
}

void MainWindow::setCountdownRunning(bool running)
{
    // QTimer::start restarts a running timer, so turning the countdown on twice still gives one
    // wake per second.
    if (running)
        armCountdown();
    else
        m_countdownTimer.stop();
}

void MainWindow::armCountdown()
{
    // E.g. at 12.250 s the wait is 1000 − 250 + 2 = 752 ms; at 12.999 s it is 3 ms; at 13.000 s
    // the 1002 wraps to 2 ms.
    m_countdownTimer.start(msToCountdownWake(QDateTime::currentMSecsSinceEpoch()));
}

QString MainWindow::formulaPeriodsText() const
{
    return m_periodsList->currentText();
}

int MainWindow::formulaPeriods() const
{
    // The periods as a number, read from the list's current text through integerValue32.
    return integerValue32(m_periodsList->currentText().toStdString());
}

void MainWindow::selectFormulaPeriodsIndex(int index)
{
    // An index outside the list selects nothing (−1), after which the current text is empty.
    m_periodsList->setCurrentIndex(index >= 0 && index < m_periodsList->count() ? index : -1);
}

int MainWindow::formulaPeriodsIndex() const
{
    return m_periodsList->currentIndex();
}

void MainWindow::setPeriodsPanelColor(const QColor& color)
{
    QPalette palette = m_periodsPanel->palette();
    // Shown because the panel fills its background from this palette colour.
    palette.setColor(QPalette::Window, color);
    m_periodsPanel->setPalette(palette);
}


WebPane& MainWindow::webPane()
{
    if (m_web)
        return *m_web;
    // The pane is a window of its own inside the main window: the engine
    // composes its pages through OpenGL, and in a window of their own these
    // compositions cover the pane only, while the rest of the main window
    // stays a plain window that repaints only what changed (the countdown
    // once a second). Its window is created after the engine's page has put
    // its surface in the pane, so that it is created once, with the right
    // kind of surface.
    m_web = new WebPane(m_webGuard, this);
    // A frameless window of its own, to be embedded below rather than shown apart.
    m_web->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_web->setObjectName(QStringLiteral("网页"));
    m_web->resize(layout::kWebPane.size());
    // Approved when it was asked for; the engine's confirmation of this load
    // goes through unasked.
    if (!m_pendingPage.isEmpty())
        m_web->loadApproved(std::exchange(m_pendingPage, QUrl()));
    else
        m_web->prepareEmpty();
    // Forces the native window to exist, so windowHandle() is non-null for the container.
    m_web->winId();
    // The container is the pane's place in the main window, set to the kWebPane geometry.
    m_webPlace = QWidget::createWindowContainer(m_web->windowHandle(), this);
    m_webPlace->setObjectName(QStringLiteral("超文本浏览框1"));
    m_webPlace->setGeometry(layout::kWebPane);
    m_webPlace->show();
    return *m_web;
}

void MainWindow::openWebPage(const std::string& address)
{
    // Once the pane exists, it handles the address itself.
    if (m_web) {
        m_web->openPage(address);
        return;
    }
    const QUrl url = webPaneUrl(address);
    // Before then, an address is kept only if it gives a URL and is approved; otherwise any
    // earlier pending page stays.
    if (!url.isEmpty() && m_webGuard.approveLoad(url))
        m_pendingPage = url;
}

QPoint MainWindow::copyTipPoint() const
{
    const QRect window = frameGeometry();
    const QRect button = m_copy->geometry();
    // The copy button's top centre in screen coordinates: a window at (200, 100) and an 80-wide
    // button at (500, 600) give (740, 700).
    return {window.left() + button.left() + button.width() / 2, window.top() + button.top()};
}

void MainWindow::showCopyTip(const QString& text)
{
    m_copyTip->popAt(copyTipPoint(), text);
}

QPoint MainWindow::planTipPoint() const
{
    const QRect window = frameGeometry();
    const QRect tabs = m_planTabs->geometry();
    // Top centre of the plan tabs on the screen, where both the notice tip and the undo tip point.
    return {window.left() + tabs.left() + tabs.width() / 2, window.top() + tabs.top()};
}

void MainWindow::showTip(const QString& text)
{
    // Long enough to read a file's path.
    constexpr int kReadMilliseconds = 8000;
    m_noticeTip->popAt(planTipPoint(), text, kReadMilliseconds);
}

void MainWindow::showUndoTip(const QString& text)
{
    constexpr int kUndoMilliseconds = 6000;
    // Six seconds to click the tip and undo.
    m_undoTip->popAt(planTipPoint(), text, kUndoMilliseconds);
}

void MainWindow::paintEvent(QPaintEvent*)
{
    // Drawn when first needed, so nothing of it delays the splash.
    if (m_background.isNull()) {
        // The background is made once and reused; the countdown copies its own part of it.
        m_background = artwork::mainWindowBackground();
        m_countdown->setBackdrop(m_background);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
    // The engine takes the main thread for a while when it starts: once the
    // window with the plan is on the screen.
    if (!m_web && !m_webScheduled) {
        // Set before scheduling, so later paints do not queue the pane again.
        m_webScheduled = true;
        // A zero delay runs after this paint has finished, so the window is on screen first. A
        // window hidden by then gets no pane from here.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                webPane();
        });
    }
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // Other buttons keep the default handling.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Let the window manager move the window where it can; otherwise follow
    // the mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    m_dragging = true;
    // Offset from the window's corner to the pointer, kept so the window moves without jumping to
    // the pointer.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // During a manual drag, the window moves only while the left button is still down.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing the left button ends a manual drag; the base handling still runs.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

}  // namespace velmora::ui
