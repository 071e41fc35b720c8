#pragma once

#include <string>
#include <string_view>

namespace velmora {

struct Plan;
struct PlanLine;

// Plan records as CSV (RFC 4180, UTF-8, lines ending in CRLF): the header
// "plan,periods,start,end,prediction,state,checked", then a row for every
// line of every plan, plan by plan, oldest line first. State is "hit",
// "missed" or "waiting"; checked is the period of the last draw verified
// against the line, empty while there is none. A writer may add columns after
// these: their names follow the header's, their cells each row's. The
// export of the plan records and velmora-backtest --csv write them.

inline constexpr std::string_view kPlanRecordsLineEnd = "\r\n";

// The header line, with the names of added columns (each led by ",") before
// its line end.
std::string planRecordsHeader(std::string_view addedColumns = {});

// The rows of one plan. Its name and periods are written once for all of
// them, since a plan may hold hundreds of thousands of lines.
class PlanRecordRows {
public:
    explicit PlanRecordRows(const Plan& plan);

    // The row of one of the plan's lines without its line end, so that the
    // cells of added columns can follow.
    void appendCells(std::string& out, const PlanLine& line) const;

private:
    std::string m_leadingCells;  // name and periods, each followed by ","
};

// The rows of every line of the plan, each with its line end.
void appendPlanRecords(std::string& out, const Plan& plan);

}  // namespace velmora
