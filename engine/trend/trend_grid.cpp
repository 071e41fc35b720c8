/*
 * Builds the rows of one position's chart. readRow keeps only that position's car, parity and
 * size. append derives each car column's miss from the previous row, and dropOldest reduces the
 * counts that began at a removed row. Rows are held oldest first, and row() reverses the index.
 */
#include "engine/trend/trend_grid.h"

#include <algorithm>
#include <vector>

#include "engine/draw_record.h"
#include "engine/trend/trend_draw.h"

namespace velmora {

// Clamping turns 0 into 1 and 12 into 10.
TrendGrid::TrendGrid(int position, std::size_t maxRows)
    : m_position(std::clamp(position, 1, kPositionCount))
    , m_maxRows(maxRows)
{
}

bool TrendGrid::addDraw(const DrawRecord& draw)
{
    TrendRow row;
    if (!readRow(draw, row)) {
        return false;
    }
    append(std::move(row));
    return true;
}

void TrendGrid::addHistory(std::span<const DrawRecord> newestFirst)
{
    std::vector<TrendRow> usable;
    for (const DrawRecord& draw : newestFirst) {
        // Only usable rows count toward the cap, so skipped draws never use up space.
        if (m_maxRows != 0 && usable.size() == m_maxRows) {
            break;
        }
        TrendRow row;
        if (readRow(draw, row)) {
            usable.push_back(std::move(row));
        }
    }
    // Appending oldest first lets each row be derived from the row before it.
    for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
        append(std::move(*it));
    }
}

void TrendGrid::clear()
{
    m_rows.clear();
}

const TrendRow& TrendGrid::row(std::size_t index) const
{
    // Index 0 maps to the back of the deque, which holds the newest row.
    return m_rows[m_rows.size() - 1 - index];
}

bool TrendGrid::readRow(const DrawRecord& draw, TrendRow& row) const
{
    TrendDraw read;
    if (!readTrendDraw(draw, read)) {
        return false;
    }
    const auto i = static_cast<std::size_t>(m_position - 1);
    row.period = std::move(read.period);
    row.drawTime = std::move(read.drawTime);
    row.car = read.cars[i];
    row.parity = read.parity[i];
    row.size = read.size[i];
    return true;
}

void TrendGrid::append(TrendRow&& row)
{
    for (int c = 1; c <= kCarCount; ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        // For a car not drawn whose previous miss was 3, the miss becomes 4; on the first row
        // every car not drawn gets 1.
        row.misses[i] = row.car == c ? 0 : (m_rows.empty() ? 0 : m_rows.back().misses[i]) + 1;
    }
    m_rows.push_back(std::move(row));
    if (m_maxRows != 0 && m_rows.size() > m_maxRows) {
        dropOldest();
    }
}

void TrendGrid::dropOldest()
{
    // The row is moved out before pop_front so its misses can still be read below.
    const TrendRow dropped = std::move(m_rows.front());
    m_rows.pop_front();
    // A car the dropped row did not have was counted from that row up to its
    // first appearance; those counts now start one row later.
    for (std::size_t c = 0; c < kCarCount; ++c) {
        // A 0 means this was the car's own appearance, and the counts after it started from there,
        // so they stay as they are.
        if (dropped.misses[c] == 0) {
            continue;
        }
        for (TrendRow& row : m_rows) {
            // With dropped miss 1 and later rows 2, 3, 0, 1, the result is 1, 2, 0, 1: rows after
            // the next appearance count from that appearance.
            if (row.misses[c] == 0) {
                break;
            }
            --row.misses[c];
        }
    }
}

}  // namespace velmora
