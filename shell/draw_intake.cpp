#include "shell/draw_intake.h"

#include "base/text_value.h"
#include "shell/app_context.h"
#include "shell/draw_feed.h"
#include "shell/main_view.h"
#include "shell/plan_service.h"

namespace velmora {

namespace {

bool newerThanHistory(const AppContext& context, const DrawRecord& draw)
{
    return context.drawHistory.empty()
        || integerValue(draw.period) > integerValue(context.drawHistory.front().period);
}

void addToHistory(AppContext& context, const DrawRecord& draw)
{
    context.drawHistory.insert(context.drawHistory.begin(), draw);
    context.mainView.addHistoryRow(draw.period, draw.numbers);
}

}  // namespace

void takePolledDraws(AppContext& context, const PollOutcome& outcome)
{
    const DrawRecord& draw = outcome.newest.current;
    context.mainView.showCurrentDraw("当前期号：" + draw.period, draw.numbers);

    if (outcome.replacement) {
        bool added = false;
        for (auto older = outcome.replacement->rbegin(); older != outcome.replacement->rend(); ++older) {
            if (newerThanHistory(context, *older)) {
                addToHistory(context, *older);
                added = true;
            }
        }
        if (newerThanHistory(context, draw)) {
            addToHistory(context, draw);
            added = true;
        }
        if (added) {
            context.planManager->rebuild(context.formulaPeriods);
        }
        return;
    }
    for (const DrawRecord& skipped : outcome.missing) {
        if (newerThanHistory(context, skipped)) {
            context.planManager->onNewDraw(skipped);
            addToHistory(context, skipped);
        }
    }
    if (newerThanHistory(context, draw)) {
        context.planManager->onNewDraw(draw);
        addToHistory(context, draw);
    }
}

}  // namespace velmora
