/*
 * Turns the program's MainView calls, which carry std::string text, into calls on the Qt main
 * window, converting the text with QString::fromStdString. Each method checks the window pointer
 * first. Once the window is gone, writes do nothing and planText returns an empty string. The view
 * also owns one PlanTabBox per plan tab, kept in tab order, and each box holds the key PlanTabs
 * gave its tab. insertPlanTab and removePlanTab change this list and the tab bar together, so
 * index i names the same plan in both.
 */
#include "shell/ui/window/main_window_view.h"

#include "base/text_split.h"
#include "base/text_value.h"
#include "shell/ui/window/main_window.h"
#include "shell/ui/window/plan_edit.h"
#include "shell/ui/window/plan_tabs.h"

namespace velmora::ui {

namespace {

QString qtText(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

MainWindowView::MainWindowView(MainWindow* window) : m_window(window) {}

void MainWindowView::setCountdownText(const std::string& text)
{
    // Told every third tick, changed once a second.
    if (!m_window || text == m_countdownText)
        return;
    // The last text sent is kept so that a repeated second causes no widget update.
    m_countdownText = text;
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
    // Each comma-separated piece becomes one entry. Entry i fills number label i + 1, and labels
    // past the last entry keep their old text.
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

void MainWindowView::selectFormulaPeriodsIndex(int index)
{
    if (m_window)
        m_window->selectFormulaPeriodsIndex(index);
}

void MainWindowView::setPeriodsPanelColor(std::uint32_t rgb)
{
    // Only the low 24 bits are kept, and QColor built from a QRgb is opaque. For example,
    // 0x12FF8800 gives colour 0xFF8800.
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
    // Raising and activating after show also brings an already open window to the front with
    // focus.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MainWindowView::destroyWindow()
{
    if (m_window)
        m_window->close();
}

PlanBox& MainWindowView::insertPlanTab(int index, const std::string& name)
{
    // An index outside 0..size appends. For example, with 3 boxes, -1 or 7 becomes 3.
    if (index < 0 || index > static_cast<int>(m_planBoxes.size()))
        index = static_cast<int>(m_planBoxes.size());
    // Without a window the box is still stored, with no tab bar and key 0, so the list keeps
    // matching the caller's indices while that box's calls do nothing.
    PlanTabs* tabs = m_window ? &m_window->planTabs() : nullptr;
    const int key = tabs ? tabs->addPlan(qtText(name), index) : 0;
    // insert returns an iterator to the new unique_ptr. The double dereference hands back the box,
    // which m_planBoxes still owns.
    return **m_planBoxes.insert(m_planBoxes.begin() + index, std::make_unique<PlanTabBox>(tabs, key));
}

void MainWindowView::removePlanTab(int index)
{
    if (index < 0 || index >= static_cast<int>(m_planBoxes.size()))
        return;
    // The box and the tab go at the same index, so list and bar stay in step.
    m_planBoxes.erase(m_planBoxes.begin() + index);
    if (m_window)
        m_window->planTabs().removePlan(index);
}

void MainWindowView::showPlanTab(int index)
{
    // Out-of-range indices are ignored. Changing the current index makes PlanTabs swap that plan's
    // text into the box.
    if (m_window && index >= 0 && index < m_window->planTabs().count())
        m_window->planTabs().setCurrentIndex(index);
}

std::string MainWindowView::planText()
{
    // The box holds only the shown tab's text, so this is the current plan.
    return m_window ? m_window->planEdit().planText() : std::string();
}

void MainWindowView::showCopyTip(const std::string& text)
{
    if (m_window)
        m_window->showCopyTip(qtText(text));
}

void MainWindowView::showTip(const std::string& text)
{
    if (m_window)
        m_window->showTip(qtText(text));
}

void MainWindowView::showUndoTip(const std::string& text)
{
    if (m_window)
        m_window->showUndoTip(qtText(text));
}

}  // namespace velmora::ui
