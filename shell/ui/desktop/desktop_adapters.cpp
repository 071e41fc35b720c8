/*
 * Implements the shell's platform interfaces with Qt. They are modal message boxes with the
 * program's caption, icon and button texts, the system clipboard, posting tasks to the event loop,
 * and opening web addresses in the desktop browser. One parser decides what a web address is, both
 * for isWebAddress and for open.
 */
#include "shell/ui/desktop/desktop_adapters.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <utility>

#include "shell/ui/theme/artwork.h"

namespace velmora::ui {

namespace {

QString boxText(const std::string& text)
{
    QString result = QString::fromStdString(text);
    // The shell writes CRLF line ends, and here they become LF for the box.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

void setButtonText(QMessageBox& box, QMessageBox::StandardButton which, const char* text)
{
    // The standard button's text is replaced and its icon removed.
    QAbstractButton* button = box.button(which);
    button->setText(QString::fromUtf8(text));
    button->setIcon(QIcon());
}

QUrl webUrl(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    // Strict parsing plus a required host rejects relative and malformed addresses; the empty QUrl
    // stands for "not a web address".
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return {};
    // Only http and https pass, so file: or data: addresses are never handed to the desktop.
    if (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))
        return {};
    return parsed;
}

}  // namespace

const char* const MessageBoxDialogs::kCaption = "信息：";

void MessageBoxDialogs::showMessage(const std::string& text)
{
    // The active window becomes the box's parent, so the box stays on top of it.
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kCaption), boxText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowIcon(artwork::applicationIcon());
    setButtonText(box, QMessageBox::Ok, "确定");
    box.exec();
}

bool MessageBoxDialogs::confirm(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kCaption), boxText(text),
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setWindowIcon(artwork::applicationIcon());
    setButtonText(box, QMessageBox::Ok, "确定");
    setButtonText(box, QMessageBox::Cancel, "取消");
    // Enter chooses OK and Escape chooses Cancel; closing the box any other way also gives false.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

// This always reports success and never writes whyNot.
bool SystemClipboard::setText(const std::string& text, std::string&)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    return true;
}

// The receiver lives in the thread that constructs this object, and posted tasks run there.
EventLoopUiThread::EventLoopUiThread() : m_receiver(new QObject()) {}

EventLoopUiThread::~EventLoopUiThread()
{
    // Tasks still queued for the receiver are dropped with it.
    delete m_receiver;
}

void EventLoopUiThread::post(std::function<void()> task)
{
    // A queued call runs the task later, from the event loop of the receiver's thread, not inside
    // post.
    QMetaObject::invokeMethod(m_receiver, std::move(task), Qt::QueuedConnection);
}

bool DesktopUrlOpener::isWebAddress(const std::string& url)
{
    return !webUrl(url).isEmpty();
}

bool DesktopUrlOpener::open(const std::string& url)
{
    const QUrl parsed = webUrl(url);
    // A non-web address fails here without the desktop being asked.
    if (parsed.isEmpty())
        return false;
    return QDesktopServices::openUrl(parsed);
}

}  // namespace velmora::ui
