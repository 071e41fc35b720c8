#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/trend/draw_statistics.h"
#include "engine/trend/trend_draw.h"

namespace velmora {

// The draws of a history file taken in the order the file gives them, and
// counted in the order of their periods, draws of one period in file order.
//
// Any row may come out of order and change which draws count and in what
// order, so every usable draw is kept until the end, but only as what the
// order and the figures need: its period, its line and its marks, 16 bytes
// (a million draws take 16 MB). They are sorted only when they did not come
// in order. A draw whose numbers do not split is kept with its texts, for
// the note that says it was skipped.
//
//     OrderedTrendHistory history;
//     history.add(row.periodValue, row.period, row.line, row.numbers);  // each row
//     const OrderedTrendHistory::Counted counted = history.count(200);
class OrderedTrendHistory {
public:
    // A draw whose numbers do not split into ten entries: it counts nowhere.
    struct Skipped {
        int line = 0;
        std::string period;
        std::string numbers;
    };

    struct Counted {
        DrawStatistics statistics;
        // The skipped draws newer than the oldest draw counted (all of them
        // when every usable draw counts), newest first.
        std::vector<Skipped> skipped;
    };

    // One row. period: the value of periodText, which is decimal digits and
    // worth 1 to 2147483647; line: where the row starts in the file, greater
    // than that of every row added before.
    void add(std::int32_t period, std::string_view periodText, int line, std::string_view numbers);

    // The figures of the `last` newest usable draws (0: all of them).
    Counted count(std::uint64_t last);

private:
    // Period in the high half, line in the low: the order the draws count in.
    static std::uint64_t orderKey(std::int32_t period, int line);
    std::string periodText(std::uint64_t key) const;

    struct UsableDraw {
        std::uint64_t key = 0;
        TrendMarks marks;
    };
    struct SkippedDraw {
        std::uint64_t key = 0;
        Skipped texts;
    };

    std::vector<UsableDraw> m_usable;
    std::vector<SkippedDraw> m_skipped;
    // Lines whose period text has leading zeros, with how many: periods are
    // kept as values, and the texts of the first and last draw counted are
    // shown as the file wrote them. In line order.
    std::vector<std::pair<int, std::size_t>> m_leadingZeros;
};

}  // namespace velmora
