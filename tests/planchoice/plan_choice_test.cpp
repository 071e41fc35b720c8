/*
 * Tests how the list of plans is read, shown, changed and stored. A free-standing test covers the
 * parsing and writing of the comma-separated list. Fixture tests start the whole program with a
 * GBK settings file written beforehand, then check the tabs, the plans the session holds and the
 * file that is stored. Adding, removing, undoing and copying go through the application handlers,
 * and each test checks the view, the session, the dialogs and the file after every step.
 */
#include "planchoice/plan_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/gbk.h"
#include "shell/app_settings.h"
#include "shell/shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Names = std::vector<std::string>;

TEST(PlanList, ReadsNamesAndCallsAnythingElseDamaged)
{
    const struct {
        const char* value;
        std::optional<Names> names;
    } cases[] = {
        {"冠军单双", Names{"冠军单双"}},
        {"冠军单双,冠亚和值大小,前2名5*5注", Names{"冠军单双", "冠亚和值大小", "前2名5*5注"}},
        {" 冠军3胆 ,\t前5独胆\u3000", Names{"冠军3胆", "前5独胆"}},
        {"3号车位置,", Names{"3号车位置"}},
        {"", std::nullopt},
        {",", std::nullopt},
        {"冠军单双,,前5独胆", std::nullopt},
        {"冠军单双,冠军五胆", std::nullopt},
        {"冠军单双;冠军大小", std::nullopt},
        {"冠军单双,冠军单双", std::nullopt},
        {"11号单双", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsePlanList(c.value), c.names) << c.value;
    }
    const Names names{"冠军单双", "前3名5*5*5注", "亚军5胆"};
    // Writing joins the names with plain commas, so parsing the written text gives the same names
    // back.
    EXPECT_EQ(planListText(names), "冠军单双,前3名5*5*5注,亚军5胆");
    EXPECT_EQ(parsePlanList(planListText(names)), names);
}

class PlanChoiceTest : public ShellFixture {
protected:
    std::filesystem::path settingsFile() const { return settingsFileIn(folder.path()); }
    // The file is stored as GBK; a file that does not decode reads back as "(not GBK)", so
    // comparisons fail visibly.
    void storeSettings(const std::string& text) { writeFileBytes(settingsFile(), utf8ToGbk(text).value()); }
    std::string storedSettings() const { return gbkToUtf8(readFileBytes(settingsFile())).value_or("(not GBK)"); }

    // The plans on the board, each with its periods.
    Names registered()
    {
        Names names;
        // Plans are numbered from 1; each entry pairs a name with its period count, such as "冠军单双
        // 2".
        for (int i = 1; i <= context().session.planCount(); ++i) {
            const Plan& plan = context().session.plan(i);
            names.push_back(plan.name + " " + std::to_string(plan.periods));
        }
        return names;
    }
};

struct StartCase {
    const char* why;
    std::optional<std::string> settings;
    Names tabs;
};

class PlanListAtStartTest : public PlanChoiceTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(PlanListAtStartTest, StartsWithTheStoredListOrElseTheBuiltInPlan)
{
    const StartCase& c = GetParam();
    if (c.settings) {
        storeSettings(*c.settings);
    }
    ASSERT_EQ(start(), std::nullopt);
    EXPECT_EQ(view.tabNames(), c.tabs);
    EXPECT_EQ(planNames(), c.tabs);
    EXPECT_EQ(view.shownTab, 0);
    // Every damaged or missing list falls back to the single built-in plan.
    EXPECT_EQ(context().session.planCount(), static_cast<int>(c.tabs.size()));
    // A damaged list stays in the file until the user changes the plans.
    if (c.settings) {
        // start() only reads the list; it rewrites nothing until the user changes the plans.
        EXPECT_EQ(storedSettings(), *c.settings);
    }
}

// Case names are built from the index because the why texts contain spaces, which test names
// cannot.
INSTANTIATE_TEST_SUITE_P(
    Lists, PlanListAtStartTest,
    ::testing::Values(
        StartCase{"no settings file", std::nullopt, {"冠军单双"}},
        StartCase{"a stored list", "[Velmora]\r\n公式期数=2\r\n计划列表=冠亚和值大小,冠军单双\r\n",
                  {"冠亚和值大小", "冠军单双"}},
        StartCase{"no list", "[Velmora]\r\n公式期数=2\r\n", {"冠军单双"}},
        StartCase{"an unknown name", "[Velmora]\r\n计划列表=冠亚和值大小,冠军五胆\r\n", {"冠军单双"}},
        StartCase{"an empty value", "[Velmora]\r\n计划列表=\r\n", {"冠军单双"}},
        StartCase{"another section's list", "[Other]\r\n计划列表=前5独胆\r\n", {"冠军单双"}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(PlanChoiceTest, PlansChosenForTheRunComeBeforeTheStoredOnes)
{
    storeSettings("[Velmora]\r\n公式期数=1\r\n计划列表=冠军单双\r\n");
    // This must be set before start(). The plans chosen for the run replace the stored list, but
    // the stored period count of 1 still applies.
    adjustEnvironment = [](AppEnvironment& environment) { environment.chosenPlans = {"前5独胆", "冠军3胆"}; };
    ASSERT_EQ(start(), std::nullopt);
    EXPECT_EQ(view.tabNames(), (Names{"前5独胆", "冠军3胆"}));
    EXPECT_THAT(registered(), ElementsAre("前5独胆 1", "冠军3胆 1"));
}

TEST_F(PlanChoiceTest, AnAddedPlanGetsItsTabCatchesUpAndIsStored)
{
    storeSettings("[Velmora]\r\n公式期数=2\r\n");
    ASSERT_EQ(start(), std::nullopt);
    // Clears the start-up entries, so the log holds only what adding the plan caused.
    log.entries.clear();

    application().onAddPlan(" 冠亚和值大小\u3000");

    // Every plan is shown once the new one has caught up.
    EXPECT_THAT(log.entries, ElementsAre("view.addPlanTab 冠亚和值大小", "box.setText 冠军单双",
                                         "box.setText 冠亚和值大小", "view.showPlanTab 1"));
    EXPECT_EQ(view.tabNames(), (Names{"冠军单双", "冠亚和值大小"}));
    EXPECT_THAT(registered(), ElementsAre("冠军单双 2", "冠亚和值大小 2"));
    EXPECT_EQ(view.box(1).text, replayedPlanText(makeHistory(1000, 50), 2, "冠亚和值大小"));
    // The list key is appended after the keys already stored, and the section's existing content
    // stays.
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n公式期数=2\r\n计划列表=冠军单双,冠亚和值大小\r\n");
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(PlanChoiceTest, ANameThatCannotBeAddedIsToldAndChangesNothing)
{
    ASSERT_EQ(start(), std::nullopt);
    // The count of texts written to the box shows whether a rejected add made any plan catch up.
    const std::size_t shown = view.box().texts.size();
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {
        {"冠军五胆", "“冠军五胆”不是可用的计划名称，计划没有改变。\n可用的计划名称："},
        {"", "请选择或输入计划名称。\n可用的计划名称："},
        {" \u3000", "请选择或输入计划名称。"},
        {"冠军单双", "计划“冠军单双”已经在列表中。"},
        {" 冠军单双 ", "计划“冠军单双”已经在列表中。"},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        application().onAddPlan(c.typed);
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.typed;
        EXPECT_THAT(dialogs.messages[0], HasSubstr(c.told)) << c.typed;
        EXPECT_EQ(view.tabNames(), Names{"冠军单双"}) << c.typed;
        EXPECT_EQ(view.box().texts.size(), shown) << c.typed << ": nothing caught up";
    }
    EXPECT_EQ(context().session.planCount(), 1);
    // No rejection touches the disk: the file was never created and still does not exist.
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(PlanChoiceTest, RemovingAPlanStoresTheListButTheLastOneStays)
{
    storeSettings("[Velmora]\r\n计划列表=冠军单双,冠军大小,5号单双\r\n");
    ASSERT_EQ(start(), std::nullopt);

    application().onRemovePlan(0);
    EXPECT_EQ(view.tabNames(), (Names{"冠军大小", "5号单双"}));
    EXPECT_EQ(planNames(), view.tabNames());
    EXPECT_EQ(context().session.planByName("冠军单双"), nullptr);
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠军大小,5号单双\r\n");

    // An index with no tab is ignored with no message.
    application().onRemovePlan(7);  // no such tab
    application().onRemovePlan(1);
    EXPECT_EQ(view.tabNames(), Names{"冠军大小"});
    EXPECT_THAT(dialogs.messages, IsEmpty());

    application().onRemovePlan(0);
    EXPECT_EQ(view.tabNames(), Names{"冠军大小"});
    // Removing the last plan is refused with a dialog, and the stored list keeps it.
    EXPECT_THAT(dialogs.messages, ElementsAre("至少要保留一个计划。"));
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠军大小\r\n");
}

TEST_F(PlanChoiceTest, ARemovedPlanComesBackWithItsRecordWhenTheTipIsTaken)
{
    storeSettings("[Velmora]\r\n计划列表=冠军单双,冠军大小,5号单双\r\n");
    useRealPlans();
    ASSERT_EQ(start(), std::nullopt);
    drawArrives(1001);

    application().onRemovePlan(1);
    EXPECT_THAT(view.undoTips, ElementsAre("已移除 冠军大小 · 撤销"));
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠军单双,5号单双\r\n");
    // This draw arrives while the plan is removed, and the undo must still apply it.
    drawArrives(1002);  // while the tip is up

    application().onUndo();
    EXPECT_EQ(view.tabNames(), (Names{"冠军单双", "冠军大小", "5号单双"}));
    EXPECT_EQ(planNames(), view.tabNames());
    // The plan returns to its old position, and that tab is shown.
    EXPECT_EQ(view.shownTab, 1);
    EXPECT_EQ(storedSettings(), "[Velmora]\r\n计划列表=冠军单双,冠军大小,5号单双\r\n");
    // As if it had never gone: its record, and 1002 taken as the others took it.
    EXPECT_EQ(view.box(1).text, replayedPlanText(makeHistory(1002, 52), 3, "冠军大小"));
    EXPECT_EQ(context().session.planByName("冠军大小")->lines.back().checkedPeriod, 1002);

    // Undo is spent once used, so a second call changes nothing.
    application().onUndo();  // nothing left to undo
    EXPECT_EQ(view.tabNames().size(), 3u);
}

TEST_F(PlanChoiceTest, OnlyTheLastRemovalCanBeUndoneAndOnlyUntilThePlansChange)
{
    storeSettings("[Velmora]\r\n计划列表=冠军单双,冠军大小,5号单双\r\n");
    ASSERT_EQ(start(), std::nullopt);

    application().onRemovePlan(2);
    application().onRemovePlan(1);
    application().onUndo();
    // Only the latest removal is kept: the undo restores plan 1, and plan 2 stays gone.
    EXPECT_EQ(view.tabNames(), (Names{"冠军单双", "冠军大小"}));

    application().onRemovePlan(1);
    application().onAddPlan("前5独胆");
    // Adding a plan drops the pending undo, so this call has no effect.
    application().onUndo();
    EXPECT_EQ(view.tabNames(), (Names{"冠军单双", "前5独胆"}));
}

TEST_F(PlanChoiceTest, CopyTakesThePlanOfTheTabShown)
{
    ASSERT_EQ(start(), std::nullopt);
    application().onAddPlan("冠军大小");
    view.box(0).setText("champion odd or even");
    view.box(1).setText("champion big or small");

    // The add left tab 1 shown, so the first copy takes box 1 and the second takes box 0.
    application().onCopy();
    view.showPlanTab(0);
    application().onCopy();
    EXPECT_THAT(clipboard.texts, ElementsAre("champion big or small", "champion odd or even"));
}

}  // namespace
}  // namespace velmora::testing
