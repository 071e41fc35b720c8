/*
 * Manages which plans the run follows. It reads the list from the command line or the settings,
 * checks names against the plan catalogue, adds and removes plans with their tabs, and writes the
 * list back. context.planNames holds the names in tab order. Each add or remove keeps that list,
 * the plan manager and the main view's tabs in step, then stores the list.
 */
#include "shell/plan_choice.h"

#include <algorithm>
#include <string_view>

#include "base/text_split.h"
#include "engine/message_sink.h"
#include "engine/plan_catalogue.h"
#include "shell/app_context.h"
#include "shell/app_settings.h"
#include "shell/main_view.h"
#include "shell/plan_service.h"
#include "shell/platform.h"

namespace velmora {

namespace {

// Discards the catalogue's messages, so a name check shows nothing to the user.
class SilentSink : public MessageSink {
public:
    void showMessage(const std::string&) override {}
};

// Blanks around a name: ASCII ones and the ideographic space that Chinese
// input methods type.
std::string trimmedName(std::string_view text)
{
    // U+3000 takes three bytes in UTF-8, so it is removed by its whole size rather than one char
    // at a time.
    constexpr std::string_view kIdeographicSpace = "\u3000";
    // Loops until neither kind of blank is at the front, so a mixed run of both is removed.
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

bool followed(const AppContext& context, const std::string& name)
{
    return std::find(context.planNames.begin(), context.planNames.end(), name) != context.planNames.end();
}

// The built-in plan keeps the catalogue name and display name of this build;
// any other plan is registered under its own name.
bool registerPlan(AppContext& context, const std::string& name, int periods)
{
    const std::string& kind = name == context.identity.boardPlanName ? context.identity.planName : name;
    return context.planManager->addPlanByName(kind, name, periods);
}

void storePlanList(const AppContext& context)
{
    // Like the periods setting: a failed write is not told, the choice still
    // holds for this run.
    AppSettings(context.settingsPath, context.identity.softwareName)
        .write(kPlanListKey, planListText(context.planNames));
}

}  // namespace

bool isPlanName(const std::string& name)
{
    SilentSink sink;
    PlanCatalogue catalogue(sink);
    // The name serves as both kind and display name, with periods 1, only to see whether the
    // catalogue yields a kind.
    return catalogue.selectPlanKind(name, name, 1) != nullptr;
}

std::optional<std::vector<std::string>> parsePlanList(const std::string& value)
{
    std::vector<std::string> names;
    for (const std::string& entry : splitText(value, ",")) {
        // Entries are trimmed before the checks, so "a, a" fails as a duplicate.
        std::string name = trimmedName(entry);
        if (!isPlanName(name) || std::find(names.begin(), names.end(), name) != names.end()) {
            return std::nullopt;
        }
        names.push_back(std::move(name));
    }
    // An empty list also counts as damaged, so startPlanNames falls back to the built-in plan.
    if (names.empty()) {
        return std::nullopt;
    }
    return names;
}

std::string planListText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        // Joined with "," and no blanks, the form that parsePlanList reads back.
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

std::vector<std::string> startPlanNames(const AppContext& context, const AppSettings& settings)
{
    // Command-line plans come first and are used as given, without the checks that parsePlanList
    // makes.
    if (!context.environment.chosenPlans.empty()) {
        return context.environment.chosenPlans;
    }
    if (auto stored = parsePlanList(settings.read(kPlanListKey, std::string()))) {
        return *stored;
    }
    return {context.identity.boardPlanName};
}

void registerStartPlans(AppContext& context, int periods)
{
    for (const std::string& name : context.planNames) {
        // Each tab is bound before its plan is registered, in planNames order, so tab indexes
        // match positions in planNames.
        context.planManager->bind(context.mainView.addPlanTab(name), name);
        registerPlan(context, name, periods);
    }
    context.mainView.showPlanTab(0);
}

void addChosenPlan(AppContext& context, const std::string& text)
{
    const std::string name = trimmedName(text);
    UserDialogs& dialogs = context.frontend.dialogs;
    if (name.empty()) {
        dialogs.showMessage("请选择或输入计划名称。\n" + planNameFormsText());
        return;
    }
    if (followed(context, name)) {
        dialogs.showMessage("计划“" + name + "”已经在列表中。");
        return;
    }
    // Registration comes first, so a rejected name adds no tab and leaves planNames unchanged.
    if (!registerPlan(context, name, context.formulaPeriods)) {
        dialogs.showMessage("“" + name + "”不是可用的计划名称，计划没有改变。\n" + planNameFormsText());
        return;
    }
    context.planManager->bind(context.mainView.addPlanTab(name), name);
    context.planNames.push_back(name);
    // catchUp runs once the plan is bound and listed, so the new plan takes in the history already
    // held.
    context.planManager->catchUp();
    // The new tab is the last one, at index size-1.
    context.mainView.showPlanTab(static_cast<int>(context.planNames.size()) - 1);
    storePlanList(context);
}

void removePlanAt(AppContext& context, int index)
{
    // An index outside the list is ignored without a message.
    if (index < 0 || index >= static_cast<int>(context.planNames.size())) {
        return;
    }
    if (context.planNames.size() == 1) {
        context.frontend.dialogs.showMessage("至少要保留一个计划。");
        return;
    }
    // The plan, its tab and its name are removed at the same index so the three stay aligned; the
    // iterator is erased last because the name is read through it first.
    const auto name = context.planNames.begin() + index;
    context.planManager->removePlan(*name);
    context.mainView.removePlanTab(index);
    context.planNames.erase(name);
    storePlanList(context);
}

}  // namespace velmora
