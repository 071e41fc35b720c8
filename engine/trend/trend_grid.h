#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <span>
#include <string>

#include "engine/draw_numbers.h"
#include "engine/draw_outcome.h"

namespace velmora {

struct DrawRecord;

// One row of a position's trend chart (走势图).
struct TrendRow {
    std::string period;
    std::string drawTime;
    int car = 0;  // the car drawn in the position; 0 when the entry is not a car 1 to 10
    // Per car column, element 0 being car 1: 0 where that car was drawn,
    // otherwise the draws since it last came in this position, this row
    // included; before its first appearance they count from the oldest row.
    std::array<int, kCarCount> misses{};
    DrawOutcome parity = DrawOutcome::Even;  // 单 or 双 of the position
    DrawOutcome size = DrawOutcome::Small;   // 大 or 小 of the position
};

// The trend chart of one position over a history ordered by period: one row
// per usable draw, newest first. Draws whose numbers do not split into ten
// entries are skipped. The newest row's misses are the current misses that
// DrawStatistics gives for the same draws.
//
// A new draw adds one row from the row before it. A full capped grid keeps
// its row count: the new row comes in at the top, the oldest goes at the
// bottom, and the counts that started at the dropped row drop by one, so
// rows near the bottom may change too.
//
//     TrendGrid grid(1, 200);         // 冠军, the 200 newest usable draws
//     grid.addHistory(history);       // newest first, as the program keeps it
//     grid.addDraw(newDraw);          // each new draw as it arrives
//     grid.row(0).misses[6];          // draws since car 7 was 冠军, at the newest row
class TrendGrid {
public:
    // position: 1 (冠军) to 10 (第十名); others are taken as the nearest of
    // these. maxRows: how many of the newest usable draws are kept; 0 keeps all.
    explicit TrendGrid(int position, std::size_t maxRows = 0);

    // Adds a draw newer than every draw added so far. False, and nothing
    // changes, when its numbers do not split into ten entries.
    bool addDraw(const DrawRecord& draw);

    // Adds a history held newest first, all of it newer than the rows so far.
    void addHistory(std::span<const DrawRecord> newestFirst);

    void clear();

    int position() const { return m_position; }
    std::size_t maxRows() const { return m_maxRows; }
    std::size_t rowCount() const { return m_rows.size(); }
    // Row 0 is the newest draw.
    const TrendRow& row(std::size_t index) const;

private:
    bool readRow(const DrawRecord& draw, TrendRow& row) const;
    void append(TrendRow&& row);
    void dropOldest();

    int m_position = 1;
    std::size_t m_maxRows = 0;
    std::deque<TrendRow> m_rows;  // oldest first
};

}  // namespace velmora
