#include "shell/ui/window/plan_tabs.h"

#include <QLabel>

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
    connect(this, &QTabBar::currentChanged, this, [this] { showCurrent(); });
}

int PlanTabs::addPlan(const QString& name)
{
    const int key = m_nextKey++;
    m_pages[key] = Page{};
    // The first tab becomes current inside addTab and shows its page, so
    // the key must be known to the tab by then.
    const QSignalBlocker quiet(this);
    const int index = addTab(name);
    setTabData(index, key);
    setTabToolTip(index, name);
    setTabsClosable(count() > 1);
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
    m_pages.erase(keyAt(index));
    removeTab(index);
    setTabsClosable(count() > 1);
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

void PlanTabs::setPlanText(int key, const std::string& text)
{
    const auto page = m_pages.find(key);
    if (page == m_pages.end()) {
        return;
    }
    page->second.text = text;
    if (indexOfKey(key) == currentIndex()) {
        m_edit.setPlanText(text);
    }
}

void PlanTabs::setFiguresText(int key, const QString& text)
{
    const auto page = m_pages.find(key);
    if (page == m_pages.end()) {
        return;
    }
    page->second.figures = text;
    if (indexOfKey(key) == currentIndex()) {
        m_figures.setText(text);
    }
}

void PlanTabs::moveCaretToEnd(int key)
{
    if (indexOfKey(key) == currentIndex()) {
        m_edit.moveCaretToEnd();
    }
}

void PlanTabs::showCurrent()
{
    const auto page = m_pages.find(keyAt(currentIndex()));
    if (currentIndex() < 0 || page == m_pages.end()) {
        m_edit.setPlanText(std::string());
        m_figures.clear();
        return;
    }
    m_edit.setPlanText(page->second.text);
    m_edit.moveCaretToEnd();
    m_figures.setText(page->second.figures);
}

}  // namespace velmora::ui
