#pragma once

#include <QPointer>
#include <QTabBar>

#include <map>
#include <string>

#include "board/plan_box.h"

class QLabel;


namespace velmora::ui {

class PlanEdit;

// The tab bar over the plan box, one tab per plan. Every tab keeps its
// plan's text and figures; the plan box and the figures label show those of
// the current tab, so the box's text (what 复制 copies) is always the plan of
// the tab shown (whose text only the box holds). Tabs can be closed while
// there is more than one; closing only asks (tabCloseRequested), the program
// removes the tab.
class PlanTabs : public QTabBar {
    Q_OBJECT
public:
    PlanTabs(PlanEdit& edit, QLabel& figures, QWidget* parent);

    // Inserts a tab named name before the tab at index (appends it for an
    // index outside the tabs). The key returned names the tab for as long as
    // it lives, whatever tabs come and go before it.
    int addPlan(const QString& name, int index = -1);
    void removePlan(int index);
    // Index of the tab with the key, -1 when it is gone.
    int indexOfKey(int key) const;

    void setPlanText(int key, std::string text);
    // Applies a change to the tab's text, in the box when the tab is shown.
    // False, with nothing changed, when it cannot be applied; the whole text
    // must then be set.
    bool changePlanText(int key, const PlanTextChange& change);
    void setFiguresText(int key, const QString& text);
    // Scrolls the box to the end when the tab is the one shown; a tab
    // brought to the front always shows its end.
    void moveCaretToEnd(int key);

private:
    struct Page {
        std::string text;  // while the tab is not the one shown
        QString figures;
    };

    int keyAt(int index) const;
    void showCurrent();

    PlanEdit& m_edit;
    QLabel& m_figures;
    std::map<int, Page> m_pages;
    int m_nextKey = 1;
    int m_shownKey = 0;  // the tab whose text the box holds; 0: none
};

// One plan tab as the plan manager sees it: the plan box while the tab is
// shown, its figures below.
class PlanTabBox : public PlanBox {
public:
    PlanTabBox(PlanTabs* tabs, int key);

    void setText(const std::string& text) override;
    bool changeText(const PlanTextChange& change) override;
    void moveCaretToEnd() override;
    void setFiguresText(const std::string& text) override;

private:
    QPointer<PlanTabs> m_tabs;
    int m_key;
};

}  // namespace velmora::ui
