#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class DrawCsvReader;

// Reads a draw history file through the reader. When the file cannot be read,
// or the reader rejects rows, says so on standard error, a line each
// ("PATH: cannot read the history file: REASON", "PATH:LINE: PROBLEM"), and
// returns false.
bool readHistoryFile(const std::string& path, DrawCsvReader& reader);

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
