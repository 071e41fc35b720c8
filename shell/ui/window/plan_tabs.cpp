/*
 * Keeps one page per plan tab, keyed by a number that stays with the tab, and shares a single
 * PlanEdit and figures label among all tabs. A page stores its text only while its tab is hidden;
 * the shown tab's text lives in the edit box. showCurrent moves text between the box and the pages
 * whenever the current tab changes. PlanTabBox gives the plan manager one handle per tab that
 * routes text, changes, caret moves and figures to PlanTabs by key, and does nothing once the tab
 * bar is gone.
 */
#include "shell/ui/window/plan_tabs.h"

#include <QLabel>

#include <utility>

#include "board/plan_box.h"
#include "shell/ui/window/plan_edit.h"
#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

PlanTabs::PlanTabs(PlanEdit& edit, QLabel& figures, QWidget* parent)
    : QTabBar(parent)
    , m_edit(edit)
    , m_figures(figures)
{
    setFont(uiFont(FontFace::YaHei, 12));
    setDocumentMode(true);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QTabBar::tab { background: #eef2f8; color: #5d6b84; border: 1px solid #cfd7e3;"
                                 " border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px;"
                                 " padding: 3px 6px 3px 8px; margin-right: 2px; }"
                                 "QTabBar::tab:selected { background: #ffffff; color: #243047;"
                                 " border-top: 2px solid #d8392b; }"
                                 "QTabBar::tab:hover:!selected { background: #f7f9fc; color: #243047; }"));
    // Every change of current tab, by click or by setCurrentIndex, swaps the box to that tab's
    // page.
    connect(this, &QTabBar::currentChanged, this, [this] { showCurrent(); });
}

int PlanTabs::addPlan(const QString& name, int index)
{
    // Keys only grow and are never reused. For example, after keys 1 and 2, removing tab 0 leaves
    // key 2 at index 0, still valid.
    const int key = m_nextKey++;
    m_pages[key] = Page{};
    // The first tab becomes current inside addTab and shows its page, so
    // the key must be known to the tab by then.
    const QSignalBlocker quiet(this);
    index = insertTab(index, name);
    setTabData(index, key);
    setTabToolTip(index, name);
    // Close buttons appear only while two or more tabs remain.
    setTabsClosable(count() > 1);
    // Signals were blocked during insertion, so the first tab is shown here by hand.
    if (count() == 1) {
        showCurrent();
    }
    return key;
}

void PlanTabs::removePlan(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    // The page is erased first. If the removed tab was shown, showCurrent then finds no page for
    // it and saves no text back.
    m_pages.erase(keyAt(index));
    removeTab(index);
    setTabsClosable(count() > 1);
    // With the bar empty, showCurrent clears the box and the figures label.
    if (count() == 0) {
        showCurrent();
    }
}

int PlanTabs::keyAt(int index) const
{
    return tabData(index).toInt();
}

int PlanTabs::indexOfKey(int key) const
{
    for (int index = 0; index < count(); ++index) {
        if (keyAt(index) == key) {
            return index;
        }
    }
    return -1;
}

void PlanTabs::setPlanText(int key, std::string text)
{
    const auto page = m_pages.find(key);
    if (page == m_pages.end()) {
        return;
    }
    // The shown tab's text lives only in the box, so it is set there. A hidden tab's text waits in
    // its page.
    if (key == m_shownKey) {
        m_edit.setPlanText(std::move(text));
    } else {
        page->second.text = std::move(text);
    }
}

bool PlanTabs::changePlanText(int key, const PlanTextChange& change)
{
    const auto page = m_pages.find(key);
    if (page == m_pages.end()) {
        // A gone tab counts as applied, so the caller does not fall back to setting the whole
        // text.
        return true;
    }
    return key == m_shownKey ? m_edit.changePlanText(change) : applyPlanTextChange(page->second.text, change);
}

void PlanTabs::setFiguresText(int key, const QString& text)
{
    const auto page = m_pages.find(key);
    if (page == m_pages.end()) {
        return;
    }
    page->second.figures = text;
    if (key == m_shownKey) {
        m_figures.setText(text);
    }
}

void PlanTabs::moveCaretToEnd(int key)
{
    if (key == m_shownKey) {
        m_edit.moveCaretToEnd();
    }
}

void PlanTabs::showCurrent()
{
    const auto page = currentIndex() < 0 ? m_pages.end() : m_pages.find(keyAt(currentIndex()));
    // The key is 0 when no tab is current or its page is missing, matching the "none" value of
    // m_shownKey.
    const int key = page == m_pages.end() ? 0 : page->first;
    if (key != m_shownKey) {
        // The box gives the text of the tab it showed back to that tab.
        if (const auto shown = m_pages.find(m_shownKey); shown != m_pages.end()) {
            // The text of the page shown so far is taken back from the box. std::exchange then
            // moves the new page's text into the box and empties the stored copy, so each text
            // lives in one place.
            shown->second.text = m_edit.planText();
        }
        m_shownKey = key;
        m_edit.setPlanText(page == m_pages.end() ? std::string() : std::exchange(page->second.text, std::string()));
    }
    if (page == m_pages.end()) {
        m_figures.clear();
        return;
    }
    // Showing a tab always scrolls to its end.
    m_edit.moveCaretToEnd();
    m_figures.setText(page->second.figures);
}

PlanTabBox::PlanTabBox(PlanTabs* tabs, int key) : m_tabs(tabs), m_key(key) {}

void PlanTabBox::setText(const std::string& text)
{
    if (m_tabs)
        m_tabs->setPlanText(m_key, text);
}

bool PlanTabBox::changeText(const PlanTextChange& change)
{
    // Without the tab bar, the change counts as applied.
    return !m_tabs || m_tabs->changePlanText(m_key, change);
}

void PlanTabBox::moveCaretToEnd()
{
    if (m_tabs)
        m_tabs->moveCaretToEnd(m_key);
}

void PlanTabBox::setFiguresText(const std::string& text)
{
    // Carriage returns are removed, so "\r\n" line ends show as single breaks in the label.
    if (m_tabs)
        m_tabs->setFiguresText(m_key, QString::fromStdString(text).remove(QLatin1Char('\r')));
}

}  // namespace velmora::ui
