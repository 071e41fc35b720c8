/*
 * Tests applyPlanTextChange, which drops whole lines from the top of a text and replaces its last
 * lines, and findPlanTextCut, which reports where those edits begin in bytes. Only "\r\n" ends a
 * line. A change that needs more lines than the text has returns false and leaves the text
 * unchanged.
 */
#include "board/plan_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

TEST(PlanTextChange, DropsLinesAtTheTopAndReplacesLinesAtTheEnd)
{
    struct Case {
        const char* why;
        const char* text;
        std::size_t dropped;
        std::size_t replaced;
        const char* with;
        std::optional<std::string> result;  // none: the text has too few lines
    };
    // Example: "A\r\nB\r\nC\r\nD" with one line dropped and one replaced by X becomes
    // "B\r\nC\r\nX". With no line replaced, the new text is appended to the last line instead.
    const Case cases[] = {
        {"the last line", "A\r\nB\r\nC", 0, 1, "X", "A\r\nB\r\nX"},
        {"two lines", "A\r\nB\r\nC", 0, 2, "X\r\nY\r\nZ", "A\r\nX\r\nY\r\nZ"},
        {"every line", "A\r\nB\r\nC", 0, 3, "X", "X"},
        {"one line more than there are", "A\r\nB\r\nC", 0, 4, "X", std::nullopt},
        {"none replaced: added to the last line", "A\r\nB", 0, 0, "C", "A\r\nBC"},
        {"a text ending in a line end has an empty last line", "A\r\nB\r\n", 0, 1, "C", "A\r\nB\r\nC"},
        {"the empty text is one empty line", "", 0, 1, "X", "X"},
        {"the empty text has no second line", "", 0, 2, "X", std::nullopt},
        {"blank lines count", "A\r\n\r\n\r\nB", 0, 3, "X", "A\r\nX"},
        {"a lone line feed or return is inside a line", "A\nB\r\nC\rD", 0, 2, "X", "X"},
        {"a return before the line end", "A\r\r\nB", 0, 1, "X", "A\r\r\nX"},
        {"dropped and replaced", "A\r\nB\r\nC\r\nD", 1, 1, "X", "B\r\nC\r\nX"},
        {"dropped up to the lines replaced", "A\r\nB\r\nC", 2, 1, "X", "X"},
        {"replaced past the lines left", "A\r\nB\r\nC", 2, 2, "X", std::nullopt},
        {"the last line has no end to drop it by", "A\r\nB\r\nC", 3, 0, "", std::nullopt},
        {"nothing at all", "A\r\nB", 0, 0, "", "A\r\nB"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        const bool applied = applyPlanTextChange(text, PlanTextChange {c.dropped, c.replaced, c.with});
        EXPECT_EQ(applied, c.result.has_value()) << c.why;
        // On failure the expected text is the original, so no partial edit may remain.
        EXPECT_EQ(text, c.result.value_or(c.text)) << c.why;
    }
}

TEST(PlanTextChange, CutIsGivenInBytesOfTheTextBefore)
{
    // The text has five lines, two of them blank. Dropping one line cuts before "102期". Replacing
    // the last four also starts there, since five minus four leaves only the first line.
    const std::string text = "101期 冠军单双【单】 101期→中\r\n102期 冠军单双【双】 等开\r\n\r\n\r\n当前";
    const std::optional<PlanTextCut> cut = findPlanTextCut(text, PlanTextChange {1, 4, ""});
    ASSERT_TRUE(cut.has_value());
    // Offsets are byte positions as std::string::find reports them, not character counts.
    EXPECT_EQ(cut->droppedBytes, text.find("102期"));
    EXPECT_EQ(cut->replacedFrom, text.find("102期"));
}

}  // namespace
}  // namespace velmora
