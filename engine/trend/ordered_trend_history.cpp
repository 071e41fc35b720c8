/*
 * Collects the rows of a history file and gives each a 64-bit key, period high and line low, so
 * sorting the keys gives counting order. add keeps usable rows as key plus marks and skipped rows
 * with their texts, and records the leading zeros per line so period texts can be rebuilt. count
 * sorts when needed and tallies the newest `last` usable draws oldest first. It then lists the
 * skipped rows that fall inside that window, newest first.
 */
#include "engine/trend/ordered_trend_history.h"

#include <algorithm>

namespace velmora {

std::uint64_t OrderedTrendHistory::orderKey(std::int32_t period, int line)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(period)) << 32) | static_cast<std::uint32_t>(line);
}

void OrderedTrendHistory::add(std::int32_t period, std::string_view periodText, int line, std::string_view numbers)
{
    const std::uint64_t key = orderKey(period, line);
    // An all-zero text makes find_first_not_of return npos, which min caps at the size. For "007"
    // the count is 2.
    const std::size_t zeros = std::min(periodText.find_first_not_of('0'), periodText.size());
    if (zeros != 0) {
        // Lines only grow from call to call, so this list stays in line order, as lower_bound
        // below needs.
        m_leadingZeros.emplace_back(line, zeros);
    }
    UsableDraw draw;
    draw.key = key;
    if (readTrendMarks(numbers, draw.marks)) {
        m_usable.push_back(draw);
    } else {
        m_skipped.push_back({key, Skipped {line, std::string(periodText), std::string(numbers)}});
    }
}

std::string OrderedTrendHistory::periodText(std::uint64_t key) const
{
    const int line = static_cast<int>(key & 0xFFFFFFFFu);
    // Searching with (line, 0) lands on that line's entry if it has one.
    const auto zeros = std::lower_bound(m_leadingZeros.begin(), m_leadingZeros.end(), std::make_pair(line, std::size_t(0)));
    std::string text = std::to_string(key >> 32);
    if (zeros != m_leadingZeros.end() && zeros->first == line) {
        // Puts back the zeros the numeric period lost: value 7 with two zeros gives "007".
        text.insert(0, zeros->second, '0');
    }
    return text;
}

OrderedTrendHistory::Counted OrderedTrendHistory::count(std::uint64_t last)
{
    const auto byKey = [](const auto& a, const auto& b) { return a.key < b.key; };
    // Lines are unique, so keys are unique too, and an unstable sort still gives a single order.
    if (!std::is_sorted(m_usable.begin(), m_usable.end(), byKey)) {
        std::sort(m_usable.begin(), m_usable.end(), byKey);
    }
    if (!std::is_sorted(m_skipped.begin(), m_skipped.end(), byKey)) {
        std::sort(m_skipped.begin(), m_skipped.end(), byKey);
    }

    const std::size_t usable = m_usable.size();
    // With 500 usable draws and last 200, counted is 200 and first is 300; last 0 or above 500
    // counts all 500.
    const std::size_t counted = last == 0 || last >= usable ? usable : static_cast<std::size_t>(last);
    const std::size_t first = usable - counted;
    MissTally tally;
    for (std::size_t i = first; i < usable; ++i) {
        tally.count(m_usable[i].marks);
    }
    // With nothing counted there is no first or newest key to read, so the empty default model is
    // used.
    Counted result {counted == 0 ? DrawStatistics()
                                 : DrawStatistics(tally, periodText(m_usable[first].key),
                                       periodText(m_usable.back().key)),
        {}};

    // Skipped draws older than the oldest one counted lie outside a window
    // that `last` filled.
    const bool windowFilled = last != 0 && usable >= last;
    for (auto it = m_skipped.rbegin(); it != m_skipped.rend(); ++it) {
        // windowFilled implies at least one usable draw, so m_usable[first] exists whenever it is
        // read.
        if (windowFilled && it->key < m_usable[first].key) {
            break;
        }
        result.skipped.push_back(it->texts);
    }
    return result;
}

}  // namespace velmora
