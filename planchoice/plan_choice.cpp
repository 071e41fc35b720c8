/*
 * Keeps the followed plans in step across the session, the main view's tabs and the settings
 * store. A name is valid when a catalogue built with a silent message sink accepts it; the stored
 * list is comma-joined names, read back with blanks trimmed and duplicates refused. Adding,
 * removing and undoing each update the session and the tabs, then rewrite the stored list. A
 * single undo record is kept, and any later add or remove clears it.
 */
#include "planchoice/plan_choice.h"

#include <algorithm>
#include <string_view>

#include "base/settings_store.h"
#include "base/text_split.h"
#include "engine/message_sink.h"
#include "engine/plan_catalogue.h"
#include "session/draw_session.h"
#include "shell/main_view.h"
#include "shell/platform.h"

namespace velmora {

namespace {

// Swallows the catalogue's messages so that checking a name shows the user nothing.
class SilentSink : public MessageSink {
public:
    void showMessage(const std::string&) override {}
};

// Blanks around a name: ASCII ones and the ideographic space that Chinese
// input methods type.
std::string trimmedName(std::string_view text)
{
    // The ideographic space is three UTF-8 bytes and is removed as a whole; each loop keeps going,
    // so mixed runs of both kinds of blank are stripped.
    constexpr std::string_view kIdeographicSpace = "\u3000";
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        } else if (text.starts_with(kIdeographicSpace)) {
            text.remove_prefix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        } else if (text.ends_with(kIdeographicSpace)) {
            text.remove_suffix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    return std::string(text);
}

}  // namespace

bool isPlanName(const std::string& name)
{
    SilentSink sink;
    PlanCatalogue catalogue(sink);
    return catalogue.selectPlanKind(name, name, 1) != nullptr;
}

std::optional<std::vector<std::string>> parsePlanList(const std::string& value)
{
    std::vector<std::string> names;
    // One bad entry fails the whole list; the duplicate check runs after trimming, so " A" and "A"
    // count as the same name.
    for (const std::string& entry : splitText(value, ",")) {
        std::string name = trimmedName(entry);
        if (!isPlanName(name) || std::find(names.begin(), names.end(), name) != names.end()) {
            return std::nullopt;
        }
        names.push_back(std::move(name));
    }
    // A value with no entries gives none rather than an empty list.
    if (names.empty()) {
        return std::nullopt;
    }
    return names;
}

std::string planListText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        // Joined with a bare ",", the form parsePlanList reads back.
        text += (text.empty() ? "" : ",") + name;
    }
    return text;
}

std::string planNameFormsText()
{
    return "可用的计划名称：\n"
           "冠军单双、亚军大小、5号单双、10号大小（冠、亚、季或1～10号，接单双或大小）\n"
           "冠亚和值单双、冠亚和值大小\n"
           "冠军3胆、季军5胆（冠、亚、季军，1～10胆）\n"
           "3号车位置（1～10号车）\n"
           "前2名5*5注、前3名5*5*5注（各组号码个数以*相连）\n"
           "前5独胆";
}

PlanChoice::PlanChoice(DrawSession& session, MainView& view, UserDialogs& dialogs, SettingsStore& settings,
                       std::string builtInName, std::string builtInKind)
    : m_session(session)
    , m_view(view)
    , m_dialogs(dialogs)
    , m_settings(settings)
    , m_builtInName(std::move(builtInName))
    , m_builtInKind(std::move(builtInKind))
{
}

std::vector<std::string> PlanChoice::startPlanNames(const std::vector<std::string>& chosen) const
{
    if (!chosen.empty()) {
        return chosen;
    }
    // A stored list is used only if every entry parses; a damaged one falls back to the built-in
    // plan alone.
    if (auto stored = parsePlanList(m_settings.read(kPlanListKey, std::string()))) {
        return *stored;
    }
    return {m_builtInName};
}

bool PlanChoice::follow(const std::string& name, int tabIndex)
{
    // The tab is inserted first so that what insertPlanTab returns can be handed to the session
    // with the plan.
    return m_session.addPlan(kindOf(name), name, m_view.insertPlanTab(tabIndex, name));
}

const std::string& PlanChoice::kindOf(const std::string& name) const
{
    // Only the built-in name maps to another catalogue kind; every other name is its own kind.
    return name == m_builtInName ? m_builtInKind : name;
}

void PlanChoice::followStartPlans(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        follow(name, -1);
    }
    m_view.showPlanTab(0);
}

void PlanChoice::add(const std::string& text)
{
    const std::string name = trimmedName(text);
    if (name.empty()) {
        m_dialogs.showMessage("请选择或输入计划名称。\n" + planNameFormsText());
        return;
    }
    if (m_session.follows(name)) {
        m_dialogs.showMessage("计划“" + name + "”已经在列表中。");
        return;
    }
    // The built-in name passes even when the catalogue rejects it, since it is registered under
    // m_builtInKind.
    if (!isPlanName(name) && name != m_builtInName) {
        m_dialogs.showMessage("“" + name + "”不是可用的计划名称，计划没有改变。\n" + planNameFormsText());
        return;
    }
    // A new plan makes any pending undo void.
    m_removed.reset();
    follow(name, -1);
    // The new plan is last, so its tab index is the count minus one.
    m_view.showPlanTab(static_cast<int>(m_session.planNames().size()) - 1);
    storeList();
}

void PlanChoice::removeAt(int index)
{
    const std::vector<std::string>& names = m_session.planNames();
    if (index < 0 || index >= static_cast<int>(names.size())) {
        return;
    }
    if (names.size() == 1) {
        m_dialogs.showMessage("至少要保留一个计划。");
        return;
    }
    // Copied because removePlan changes the vector that names refers to.
    const std::string name = names[static_cast<std::size_t>(index)];
    std::optional<RemovedPlan> plan = m_session.removePlan(name);
    m_view.removePlanTab(index);
    storeList();
    // Cleared before the new record is set, so a removal that returns no plan leaves nothing to
    // undo.
    m_removed.reset();
    if (plan) {
        m_removed = Removed{std::move(*plan), index};
        m_view.showUndoTip("已移除 " + name + " · 撤销");
    }
}

void PlanChoice::undoRemove()
{
    if (!m_removed) {
        return;
    }
    // Moved out and cleared first, so one removal can be undone only once.
    Removed removed = std::move(*m_removed);
    m_removed.reset();
    const std::string name = removed.plan.plan.name;
    // If the name is followed again, the record is simply dropped.
    if (m_session.follows(name)) {
        return;
    }
    m_session.restorePlan(std::move(removed.plan), removed.index, m_view.insertPlanTab(removed.index, name));
    const auto& names = m_session.planNames();
    // Looks up where the plan now stands instead of assuming removed.index.
    m_view.showPlanTab(static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()));
    storeList();
}

void PlanChoice::storeList()
{
    m_settings.write(kPlanListKey, planListText(m_session.planNames()));
}

}  // namespace velmora
