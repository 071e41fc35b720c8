#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct DrawCsvRowView;
struct HistorySource;

// Rows past which a tool stops reading a history file it is going to refuse.
inline constexpr int kMaxReportedRows = 100;

// Reads a draw history file a piece at a time, handing each accepted row to
// onRow as it comes. When the file cannot be read, or rows are rejected, says
// so on standard error, a line each ("PATH: cannot read the history file:
// REASON", "PATH:LINE: PROBLEM"; after kMaxReportedRows of them
// "PATH:LINE: too many bad rows; reading stopped"), and returns false.
bool readHistoryFile(const std::string& path, const std::function<void(const DrawCsvRowView&)>& onRow);

// The draws of a draw archive, in period order, handed to onRow as the rows
// of its export (the first on line 2). When the archive cannot be read, says
// so on standard error in one line ("PATH: cannot read the archive: REASON")
// and returns false.
bool readArchiveDraws(const std::string& path, const std::function<void(const DrawCsvRowView&)>& onRow);

// The history file or the archive, whichever the command line named.
bool readHistory(const HistorySource& source, const std::function<void(const DrawCsvRowView&)>& onRow);

// Writes "PATH:LINE: TEXT" as one line on standard error.
void reportHistoryLine(const std::string& path, int line, std::string_view text);

// Why a tool passes over a draw of the history.
enum class SkippedDraw {
    zeroSeedBase,    // the plans take no draw whose seed base is 0
    unsplitNumbers,  // numbers that do not split into ten entries
};

// "note: period P: ...; the draw is skipped".
std::string skippedDrawNote(std::string_view period, std::string_view numbers, SkippedDraw why);

// Orders rows oldest first by period value; rows of one period keep their
// file order. A history already in order is left as it is.
template <typename Row, typename PeriodOf>
void orderByPeriod(std::vector<Row>& rows, PeriodOf periodOf)
{
    const auto before = [&](const Row& a, const Row& b) { return periodOf(a) < periodOf(b); };
    if (!std::is_sorted(rows.begin(), rows.end(), before)) {
        std::stable_sort(rows.begin(), rows.end(), before);
    }
}

}  // namespace velmora
