/*
 * Writes plan records as CSV: a header naming any added columns, then one row per plan line. A
 * plan's name and periods cells are built once in PlanRecordRows and copied in front of each
 * line's start, end, prediction, state and checked cells.
 */
#include "board/plan_records_csv.h"

#include "base/csv_field.h"
#include "base/text_value.h"
#include "board/plan.h"

namespace velmora {

std::string planRecordsHeader(std::string_view addedColumns)
{
    std::string header = "plan,periods,start,end,prediction,state,checked";
    header += addedColumns;
    header += kPlanRecordsLineEnd;
    return header;
}

PlanRecordRows::PlanRecordRows(const Plan& plan)
{
    appendCsvField(m_leadingCells, plan.name);
    m_leadingCells += ',';
    appendNumberText(m_leadingCells, plan.periods);
    m_leadingCells += ',';
}

void PlanRecordRows::appendCells(std::string& out, const PlanLine& line) const
{
    out += m_leadingCells;
    appendNumberText(out, line.startPeriod);
    out += ',';
    appendNumberText(out, line.endPeriod);
    out += ',';
    appendCsvField(out, line.prediction);
    out += ',';
    out += lineStateName(line.state);
    out += ',';
    // An unchecked line leaves the last cell empty, but the comma after the state still gives the
    // row all seven cells.
    if (line.checkedPeriod) {
        appendNumberText(out, *line.checkedPeriod);
    }
}

void appendPlanRecords(std::string& out, const Plan& plan)
{
    const PlanRecordRows rows(plan);
    for (const PlanLine& line : plan.lines) {
        rows.appendCells(out, line);
        out += kPlanRecordsLineEnd;
    }
}

}  // namespace velmora
