/*
 * Converts between car numbers and the comma-joined text of a draw, and picks one entry of a split
 * draw by position. drawNumbersText writes what splitDrawNumbers reads back, and splitting
 * overwrites the strings the caller's DrawNumbers already holds.
 */
#include "engine/draw_numbers.h"

namespace velmora {

// Only 0 to 9 are padded to two digits: 7 gives "07", while 10 stays "10" and -3 stays "-3".
std::string carNumberText(int number)
{
    std::string text = std::to_string(number);
    if (number >= 0 && number < 10) {
        text.insert(text.begin(), '0');
    }
    return text;
}

// An empty span gives an empty text; otherwise entries are joined by commas with none trailing.
std::string drawNumbersText(std::span<const int> cars)
{
    std::string text;
    for (int car : cars) {
        if (!text.empty()) {
            text += ',';
        }
        text += carNumberText(car);
    }
    return text;
}

bool splitDrawNumbers(std::string_view numbersText, DrawNumbers& out)
{
    // As splitText cuts it, but into the entries `out` already holds: a draw
    // is split once per applied draw. Ten two-character entries over ten
    // such entries, the usual case, are written in place.
    constexpr std::size_t kUsualLength = 3 * kCarCount - 1;
    // For ten cars the usual text is 29 characters, each car two characters followed by a comma
    // except the last.
    if (numbersText.size() == kUsualLength && out.size() == kCarCount) {
        bool usual = true;
        for (std::size_t i = 0; i < kCarCount && usual; ++i) {
            const std::size_t at = 3 * i;
            usual = out[i].size() == 2 && numbersText[at] != ',' && numbersText[at + 1] != ','
                && (i + 1 == kCarCount || numbersText[at + 2] == ',');
        }
        if (usual) {
            for (std::size_t i = 0; i < kCarCount; ++i) {
                out[i][0] = numbersText[3 * i];
                out[i][1] = numbersText[3 * i + 1];
            }
            return true;
        }
    }
    // Each comma-separated piece overwrites an existing entry or is appended: an empty text yields
    // no entries, a trailing comma adds no empty last entry, and "1,,2" yields an empty middle
    // one.
    std::size_t count = 0;
    auto put = [&](std::string_view piece) {
        if (count < out.size()) {
            out[count].assign(piece);
        } else {
            out.emplace_back(piece);
        }
        ++count;
    };
    std::size_t start = 0;
    if (!numbersText.empty()) {
        for (std::size_t at; (at = numbersText.find(',', start)) != std::string_view::npos; start = at + 1) {
            put(numbersText.substr(start, at - start));
        }
        if (start < numbersText.size()) {
            put(numbersText.substr(start));
        }
    }
    // Drops entries left over from an earlier, longer split.
    out.resize(count);
    return count == kCarCount;
}

std::optional<std::string> positionValue(const DrawNumbers& numbers, int position)
{
    const int count = static_cast<int>(numbers.size());
    if (position == 0) {
        return std::string();
    }
    if (position > 0) {
        if (position > count) {
            return std::nullopt;
        }
        return numbers[static_cast<std::size_t>(position - 1)];
    }
    // Negative positions count from the end: with ten entries -1 is the last and -10 the first,
    // while -11 or 11 gives none.
    if (position < -count) {
        return std::nullopt;
    }
    return numbers[static_cast<std::size_t>(count + position)];
}

}  // namespace velmora
