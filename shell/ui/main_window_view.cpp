/*
 * Adapts the MainView and PlanBox interfaces to the Qt main window and its plan editor, turning
 * std::string into QString on each call. Both hold QPointers, so once a widget is deleted, calls
 * on it are skipped and reads return an empty string, 0 or -1.
 */
#include "shell/ui/main_window_view.h"

#include "base/text_split.h"
#include "base/text_value.h"
#include "shell/ui/main_window.h"
#include "shell/ui/plan_edit.h"

namespace velmora::ui {

namespace {

QString qtText(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

PlanEditBox::PlanEditBox(PlanEdit* edit) : m_edit(edit) {}

void PlanEditBox::setText(const std::string& text)
{
    if (m_edit)
        m_edit->setPlanText(text);
}

void PlanEditBox::moveCaretToEnd()
{
    if (m_edit)
        m_edit->moveCaretToEnd();
}

std::string PlanEditBox::text() const
{
    return m_edit ? m_edit->planText() : std::string();
}

// window must not be null here, because planEdit() is called on it directly, without the checks
// the other members make.
MainWindowView::MainWindowView(MainWindow* window) : m_window(window), m_planBox(&window->planEdit()) {}

void MainWindowView::setCountdownText(const std::string& text)
{
    if (m_window)
        m_window->setCountdownText(qtText(text));
}

void MainWindowView::addHistoryRow(const std::string& period, const std::string& numbers)
{
    if (m_window)
        m_window->addHistoryRow(qtText(period), qtText(numbers));
}

void MainWindowView::showCurrentDraw(const std::string& periodLabel, const std::string& numbers)
{
    if (!m_window)
        return;
    QStringList entries;
    // Each comma-separated piece of numbers becomes one entry in the list shown.
    for (const std::string& entry : splitText(numbers, ","))
        entries.append(qtText(entry));
    m_window->showCurrentDraw(qtText(periodLabel), entries);
}

void MainWindowView::setTitle(const std::string& text)
{
    if (m_window)
        m_window->setTitle(qtText(text));
}

void MainWindowView::setCountdownRunning(bool running)
{
    if (m_window)
        m_window->setCountdownRunning(running);
}

int MainWindowView::readFormulaPeriods()
{
    // The periods field's text is parsed to an int; the result is 0 when the window is gone.
    return m_window ? integerValue32(m_window->formulaPeriodsText().toStdString()) : 0;
}

void MainWindowView::selectFormulaPeriodsIndex(int index)
{
    if (m_window)
        m_window->selectFormulaPeriodsIndex(index);
}

int MainWindowView::formulaPeriodsIndex()
{
    // -1 stands for "no window".
    return m_window ? m_window->formulaPeriodsIndex() : -1;
}

void MainWindowView::setPeriodsPanelColor(std::uint32_t rgb)
{
    // QColor built from a QRgb takes the colour as opaque, and the mask drops the top byte, so
    // 0xff336699 and 0x00336699 both give 0x336699.
    if (m_window)
        m_window->setPeriodsPanelColor(QColor(static_cast<QRgb>(rgb & 0xffffffu)));
}

void MainWindowView::clearHistoryRows()
{
    if (m_window)
        m_window->clearHistoryRows();
}

void MainWindowView::openWebPage(const std::string& url)
{
    if (m_window)
        m_window->openWebPage(url);
}

void MainWindowView::showAndActivate()
{
    if (!m_window)
        return;
    // The window is raised above the others before it asks for focus.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MainWindowView::destroyWindow()
{
    if (m_window)
        m_window->close();
}

PlanBox& MainWindowView::planBox()
{
    return m_planBox;
}

std::string MainWindowView::planText()
{
    return m_planBox.text();
}

void MainWindowView::showCopyTip(const std::string& text)
{
    if (m_window)
        m_window->showCopyTip(qtText(text));
}

}  // namespace velmora::ui
