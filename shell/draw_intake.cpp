/*
 * Applies one poll's outcome to the program's state. takePolledDraws shows the newest draw, lets
 * the notices snapshot the plans before the change and report after it, then passes the draws
 * actually added to the trend controller. takeDraws takes one of two paths. Without a replacement
 * list it feeds each skipped draw and the new draw to the plan manager one at a time. With one, it
 * inserts the newer draws into the history and rebuilds the plans once. The history is kept newest
 * first, so every insertion goes at the front and newness is judged against the front entry.
 */
#include "shell/draw_intake.h"

#include <vector>

#include "base/text_value.h"
#include "shell/app_context.h"
#include "shell/draw_feed.h"
#include "shell/draw_notices.h"
#include "shell/main_view.h"
#include "shell/plan_service.h"
#include "shell/trend_controller.h"

namespace velmora {

namespace {

// A draw counts as new when the history is empty or its period, read as an integer, is greater
// than the newest entry's; equal or older periods are dropped, so a repeated poll adds nothing.
bool newerThanHistory(const AppContext& context, const DrawRecord& draw)
{
    return context.drawHistory.empty()
        || integerValue(draw.period) > integerValue(context.drawHistory.front().period);
}

void addToHistory(AppContext& context, const DrawRecord& draw, std::vector<DrawRecord>& added)
{
    // Front insertion keeps the history newest first, and the view row also goes on top, so list
    // and history stay in the same order; added grows in the order the callers insert.
    context.drawHistory.insert(context.drawHistory.begin(), draw);
    context.mainView.addHistoryRow(draw.period, draw.numbers);
    added.push_back(draw);
}

// Takes the poll's draws into the plans, the history and the list; true
// when the plans were rebuilt instead of taking them one by one.
bool takeDraws(AppContext& context, const PollOutcome& outcome, std::vector<DrawRecord>& added)
{
    const DrawRecord& draw = outcome.newest.current;
    if (outcome.replacement) {
        // Walked back to front; each entry must beat the front that the previous insertion just
        // updated, so only entries with rising periods along this walk get in.
        for (auto older = outcome.replacement->rbegin(); older != outcome.replacement->rend(); ++older) {
            if (newerThanHistory(context, *older)) {
                addToHistory(context, *older, added);
            }
        }
        if (newerThanHistory(context, draw)) {
            addToHistory(context, draw, added);
        }
        // Nothing newer came in, so the plans are left untouched and no rebuild is reported.
        if (added.empty()) {
            return false;
        }
        // A single rebuild over the whole history takes the place of the per-draw onNewDraw calls
        // of the other path.
        context.planManager->rebuild(context.formulaPeriods);
        return true;
    }
    // Each skipped draw goes to the plans before it goes into the history, in the order given, and
    // the current draw comes last; the same newness test drops any already held.
    for (const DrawRecord& skipped : outcome.missing) {
        if (newerThanHistory(context, skipped)) {
            context.planManager->onNewDraw(skipped);
            addToHistory(context, skipped, added);
        }
    }
    if (newerThanHistory(context, draw)) {
        context.planManager->onNewDraw(draw);
        addToHistory(context, draw, added);
    }
    return false;
}

}  // namespace

void takePolledDraws(AppContext& context, const PollOutcome& outcome)
{
    const DrawRecord& draw = outcome.newest.current;
    // The shown draw is updated even when it turns out not to be new.
    context.mainView.showCurrentDraw("当前期号：" + draw.period, draw.numbers);

    // beforeDraws has to run before takeDraws changes the plans so that afterDraws can compare
    // with that snapshot; both are skipped when there is no notices object.
    if (context.notices) {
        context.notices->beforeDraws(*context.planManager);
    }
    std::vector<DrawRecord> added;
    const bool rebuilt = takeDraws(context, outcome, added);
    if (context.notices) {
        context.notices->afterDraws(*context.planManager, draw, added, rebuilt);
    }
    if (context.trend) {
        // The trend gets only the draws that entered the history, with whether a rebuild happened.
        context.trend->takeDraws(added, rebuilt);
    }
}

}  // namespace velmora
