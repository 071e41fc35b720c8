/*
 * Checks splitText against a table of texts and separators, and that visitFirstPieces hands out
 * the same pieces, in the same order, up to a count.
 */
#include "base/text_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace velmora {
namespace {

using Parts = std::vector<std::string>;

struct Case {
    const char* text;
    const char* separator;
    Parts parts;
};

// Empty text has no pieces, and one separator at the very end adds no empty last piece, though one
// between two separators does: "a,," gives "a" and "". Separators may be several characters long.
const Case kCases[] = {
    {"", ",", {}},
    {"a", ",", {"a"}},
    {"a| |b| |", "| |", {"a", "b"}},
    {"a| || |b", "| |", {"a", "", "b"}},
    {",a", ",", {"", "a"}},
    {"a,,", ",", {"a", ""}},
    {"01,02,03", ",", {"01", "02", "03"}},
    {"x|+|y\r\nz", "\r\n", {"x|+|y", "z"}},
    {"冠军,单双", ",", {"冠军", "单双"}},
};

TEST(SplitText, FollowsTheSplitRule)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(splitText(c.text, c.separator), c.parts) << '"' << c.text << '"';
    }
}

TEST(SplitText, TheFirstPiecesAreVisitedAsSplitTextCutsThem)
{
    for (const Case& c : kCases) {
        // Counts run one past the number of pieces; the visit reports true only when it reached
        // the requested count, and never shows more pieces than exist.
        for (std::size_t count = 0; count <= c.parts.size() + 1; ++count) {
            Parts visited;
            const bool all = visitFirstPieces(c.text, c.separator, count, [&](std::string_view piece) {
                visited.emplace_back(piece);
                return true;
            });
            EXPECT_EQ(all, count <= c.parts.size()) << '"' << c.text << "\" " << count;
            const std::size_t shown = std::min(count, c.parts.size());
            EXPECT_EQ(visited, Parts(c.parts.begin(), c.parts.begin() + static_cast<std::ptrdiff_t>(shown)))
                << '"' << c.text << "\" " << count;
        }
    }
    int visits = 0;
    // A visitor returning false stops the visit at once and makes it report false, so "c" is never
    // seen.
    EXPECT_FALSE(visitFirstPieces("a,b,c", ",", 3, [&](std::string_view piece) {
        ++visits;
        return piece != "b";
    }));
    EXPECT_EQ(visits, 2);
}

}  // namespace
}  // namespace velmora
