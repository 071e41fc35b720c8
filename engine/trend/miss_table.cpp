/*
 * Builds one position's miss table as text from DrawStatistics. Ten car lines and four outcome
 * lines are first gathered with their figures and whether they hold the largest current miss. Each
 * column is then sized from its header and the longest number in it, and the title, header, rows
 * and closing note are written. Padding counts terminal columns, not bytes, so the Chinese labels
 * and headers line up.
 */
#include "engine/trend/miss_table.h"

#include <algorithm>
#include <vector>

#include "engine/draw_numbers.h"
#include "engine/trend/draw_statistics.h"
#include "engine/trend/trend_draw.h"

namespace velmora {
namespace {

const char* const kMark = "*";

// Terminal columns of a UTF-8 text: the Chinese characters of the table take
// two, everything else one.
std::size_t displayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Three- and four-byte sequences take two columns, so "号码" is six bytes but four columns.
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

std::string padLeft(const std::string& text, std::size_t width)
{
    const std::size_t used = displayWidth(text);
    // A text already as wide as the column gets no padding and is never cut.
    return std::string(width > used ? width - used : 0, ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width)
{
    const std::size_t used = displayWidth(text);
    return text + std::string(width > used ? width - used : 0, ' ');
}

struct Line {
    std::string label;
    MissFigures figures;
    bool marked = false;
};

}  // namespace

std::string missTableText(const DrawStatistics& statistics, int position)
{
    std::vector<Line> lines;
    const int largestCar = statistics.largestCarMiss(position);
    for (int car = 1; car <= kCarCount; ++car) {
        const MissFigures& figures = statistics.car(position, car);
        // The equality test marks every car that shares the largest current miss, not just the
        // first one found.
        lines.push_back({carNumberText(car), figures, largestCar > 0 && figures.currentMiss == largestCar});
    }
    const int largestOutcome = statistics.largestOutcomeMiss(position);
    for (DrawOutcome outcome : kDrawOutcomes) {
        const MissFigures& figures = statistics.outcome(position, outcome);
        lines.push_back(
            {drawOutcomeText(outcome), figures, largestOutcome > 0 && figures.currentMiss == largestOutcome});
    }

    const std::string headers[] = {"号码", "出现次数", "当前遗漏", "最大遗漏"};
    // The label column is sized from its header alone; the three number columns grow in the loop
    // below.
    std::size_t widths[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        widths[i] = displayWidth(headers[i]);
    }
    for (const Line& line : lines) {
        // Digits are ASCII, so the byte count of to_string is also its column count.
        widths[1] = std::max(widths[1], std::to_string(line.figures.appearances).size());
        widths[2] = std::max(widths[2], std::to_string(line.figures.currentMiss).size());
        widths[3] = std::max(widths[3], std::to_string(line.figures.longestMiss).size());
    }

    std::string text = positionName(position) + "  共" + std::to_string(statistics.draws()) + "期";
    // The period range is written only when draws were counted, since both periods are empty
    // otherwise.
    if (statistics.draws() > 0) {
        text += "  " + statistics.firstPeriod() + "期至" + statistics.lastPeriod() + "期";
    }
    text += "\n";
    text += padRight(headers[0], widths[0]) + "  " + padLeft(headers[1], widths[1]) + "  "
        + padLeft(headers[2], widths[2]) + "   " + padLeft(headers[3], widths[3]) + "\n";
    bool anyMarked = false;
    for (const Line& line : lines) {
        anyMarked = anyMarked || line.marked;
        // Each row writes either the mark or a space after the current miss, so marked and
        // unmarked rows stay aligned.
        text += padRight(line.label, widths[0]) + "  " + padLeft(std::to_string(line.figures.appearances), widths[1])
            + "  " + padLeft(std::to_string(line.figures.currentMiss), widths[2]) + (line.marked ? kMark : " ")
            + "  " + padLeft(std::to_string(line.figures.longestMiss), widths[3]) + "\n";
    }
    if (anyMarked) {
        text += std::string(kMark) + " 当前遗漏最大\n";
    }
    return text;
}

}  // namespace velmora
