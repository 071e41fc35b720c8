/*
 * Checks the text renderPlan builds: one CRLF-ended row per line with the period window, the plan
 * name, and either the checked period with its result mark or the waiting text. The second line
 * form drops the bracketed prediction from each row and puts the waiting line's prediction after
 * two blank lines. The streaming writers must reproduce exactly the same text.
 */
#include "board/plan_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/plan.h"
#include "board/plan_statistics.h"

namespace velmora {
namespace {

// Builds a line whose numbers text is filled only when a checked period is given.
PlanLine line(std::int64_t start, std::int64_t end, LineState state, const char* prediction,
    std::optional<std::int64_t> checked)
{
    return PlanLine {start, end, state, prediction, checked,
        NumbersText(checked ? "01,02,03,04,05,06,07,08,09,10" : "")};
}

TEST(PlanRender, BracketFormWithMultiPeriodWindows)
{
    Plan plan;
    plan.name = "冠军单双";
    plan.periods = 3;
    // The waiting line has checked period 107 yet still renders the waiting text, so the state,
    // not checked, picks the ending.
    plan.lines = {line(101, 103, LineState::hit, "单", 102), line(104, 106, LineState::missed, "双", 106),
        line(107, 109, LineState::waiting, "双", 107)};
    EXPECT_EQ(renderPlan(plan),
        "101→103期 冠军单双【单】 102期→中\r\n"
        "104→106期 冠军单双【双】 106期→无\r\n"
        "107→109期 冠军单双【双】 等开\r\n");
}

TEST(PlanRender, OnePeriodPlansShowOnlyTheStart)
{
    Plan plan;
    plan.name = "冠军单双";
    plan.periods = 1;
    plan.lines = {line(107, 107, LineState::missed, "单", 107), line(108, 108, LineState::waiting, "双", std::nullopt)};
    // A window of 107 to 107 renders as the single period 107, with no arrow.
    EXPECT_EQ(renderPlan(plan),
        "107期 冠军单双【单】 107期→无\r\n"
        "108期 冠军单双【双】 等开\r\n");
}

TEST(PlanRender, NameFormSetsTheCurrentPredictionApart)
{
    Plan plan;
    plan.name = "冠军5胆3期";
    plan.lineForm = 2;
    plan.periods = 3;
    plan.lines = {line(101, 103, LineState::hit, "01 02 03 04 05", 101),
        line(102, 104, LineState::waiting, "01 03 05 07 09", std::nullopt)};
    EXPECT_EQ(renderPlan(plan),
        "101→103期 冠军5胆3期 101期→中\r\n"
        "102→104期 冠军5胆3期 等开\r\n"
        "\r\n\r\n 01 03 05 07 09\r\n");
}

TEST(PlanRender, PlanWithoutLinesIsEmptyInBothForms)
{
    Plan plan;
    plan.name = "冠军单双";
    EXPECT_EQ(renderPlan(plan), "");
    plan.lineForm = 2;
    EXPECT_EQ(renderPlan(plan), "");
}

TEST(PlanRender, WritingInPiecesGivesTheSameText)
{
    for (int lineForm : {1, 2}) {
        Plan plan;
        plan.name = "前2名5*5注";
        plan.lineForm = lineForm;
        plan.periods = 3;
        // Steps of 3 from 100000 to 130000 give 10000 missed lines, enough text to force several
        // pieces.
        for (std::int64_t start = 100000; start < 130000; start += 3) {
            plan.lines.push_back(line(start, start + 2, LineState::missed, "13579,246810", start + 2));
        }
        plan.lines.push_back(line(130000, 130002, LineState::waiting, "12345,678910", std::nullopt));

        std::vector<std::string> pieces;
        std::string rest;
        // writePlan hands over finished CRLF-ended pieces and leaves the unsent tail in rest, so
        // the pieces plus rest must equal renderPlan.
        writePlan(plan, rest, [&](std::string_view piece) { pieces.emplace_back(piece); });
        ASSERT_GT(pieces.size(), 2u);
        std::string whole;
        for (const std::string& piece : pieces) {
            EXPECT_TRUE(piece.ends_with("\r\n"));
            whole += piece;
        }
        EXPECT_EQ(whole + rest, renderPlan(plan)) << lineForm;

        std::string display;
        writePlanDisplayText(plan, [&](std::string_view piece) { display += piece; });
        EXPECT_EQ(display, planDisplayText(plan)) << lineForm;
    }
}

}  // namespace
}  // namespace velmora
