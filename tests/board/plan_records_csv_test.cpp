/*
 * Checks the CSV export of a plan. A CRLF-ended header comes first, then one row per line that
 * repeats the plan's name and periods. Quotes are added only around cells that need them, and a
 * cell writer lets callers append extra columns.
 */
#include "board/plan_records_csv.h"

#include <gtest/gtest.h>

#include "board/plan.h"

namespace velmora {
namespace {

TEST(PlanRecordsCsv, RowsQuoteOnlyWhatCsvMustAndLeaveAnUncheckedLineEmpty)
{
    Plan plan;
    plan.name = "前2名,\"5*5\"注";
    plan.periods = 2;
    plan.lines = {PlanLine {1001, 1002, LineState::hit, "13579,246810", 1001, {}},
        PlanLine {1002, 1003, LineState::missed, "01 02", 1003, {}},
        PlanLine {99999999999, 100000000000, LineState::waiting, "单", std::nullopt, {}}};

    // Quotes inside a quoted cell are doubled, and a line with no checked period ends in a bare
    // comma.
    std::string text = planRecordsHeader();
    appendPlanRecords(text, plan);
    EXPECT_EQ(text, "plan,periods,start,end,prediction,state,checked\r\n"
                    "\"前2名,\"\"5*5\"\"注\",2,1001,1002,\"13579,246810\",hit,1001\r\n"
                    "\"前2名,\"\"5*5\"\"注\",2,1002,1003,01 02,missed,1003\r\n"
                    "\"前2名,\"\"5*5\"\"注\",2,99999999999,100000000000,单,waiting,\r\n");

    // A plan with no lines appends nothing at all, not even a header.
    Plan empty;
    empty.name = "冠军单双";
    std::string none;
    appendPlanRecords(none, empty);
    EXPECT_EQ(none, "");
}

TEST(PlanRecordsCsv, AddedColumnsFollowTheHeaderAndEachRowsCells)
{
    Plan plan;
    plan.name = "冠军单双";
    plan.lines = {PlanLine {7, 9, LineState::waiting, "双", 8, {}}};

    EXPECT_EQ(planRecordsHeader(",chance"), "plan,periods,start,end,prediction,state,checked,chance\r\n");
    std::string row;
    // periods is never set, so the 3 in the row is the Plan default. appendCells writes no line
    // ending, which leaves room for added cells.
    PlanRecordRows(plan).appendCells(row, plan.lines.front());
    EXPECT_EQ(row, "冠军单双,3,7,9,双,waiting,8");
}

}  // namespace
}  // namespace velmora
