/*
 * Checks how draw text is cut into entries and read back. splitDrawNumbers fills a DrawNumbers
 * list and reports whether it got exactly ten entries. NumbersText keeps a text verbatim and
 * judges its form. positionValue reads one entry by a signed position.
 */
#include "engine/draw_numbers.h"

#include <gtest/gtest.h>

#include "base/text_split.h"
#include "engine/numbers_text.h"

namespace velmora {
namespace {

TEST(DrawNumbers, AcceptsExactlyTenEntries)
{
    DrawNumbers numbers;
    EXPECT_TRUE(splitDrawNumbers("03,10,01,02,04,05,06,07,08,09", numbers));
    EXPECT_EQ(numbers.front(), "03");
    EXPECT_FALSE(splitDrawNumbers("03,10,01,02,04,05,06,07,08", numbers));
    EXPECT_FALSE(splitDrawNumbers("03,10,01,02,04,05,06,07,08,09,11", numbers));
    // The empty text yields no ten entries, so it fails just like nine or eleven do.
    EXPECT_FALSE(splitDrawNumbers("", numbers));
}

TEST(DrawNumbers, ASplitIntoAUsedListCutsAsSplitTextDoes)
{
    DrawNumbers numbers;
    for (const char* text : {"03,10,01,02,04,05,06,07,08,09,11,12", "01,,02", "01,02,", ",", "", "1,2,3,4,5,6,7,8,9,10,",
             "03,10,01,02,04,05,06,07,08,09"}) {
        const bool ten = splitDrawNumbers(text, numbers);
        // One list is reused for every text, so each split must replace the earlier entries rather
        // than append to them. A false result still leaves the list filled as splitText cuts it,
        // with empty entries kept, as in "01,,02".
        EXPECT_EQ(numbers, splitText(text, ",")) << text;
        EXPECT_EQ(ten, numbers.size() == 10) << text;
    }
}

TEST(NumbersText, KeepsEveryTextExactly)
{
    struct Case {
        const char* text;
        bool usual;
    };
    // The usual form is ten comma-separated two-digit entries from 01 to 10. A single digit, 00,
    // 11, another separator, a trailing comma or only nine entries each break it, while repeated
    // entries do not.
    const Case cases[] = {
        {"03,10,01,02,04,05,06,07,08,09", true},
        {"01,01,01,01,01,01,01,01,01,01", true},  // the form, not the draw, decides
        {"3,10,1,2,4,5,6,7,8,9", false},
        {"03,10,01,02,04,05,06,07,08,00", false},
        {"03,10,01,02,04,05,06,07,08,11", false},
        {"03;10,01,02,04,05,06,07,08,09", false},
        {"03,10,01,02,04,05,06,07,08,09,", false},
        {"03,10,01,02,04,05,06,07,08", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const NumbersText numbers(c.text);
        EXPECT_EQ(numbers.text(), c.text);
        EXPECT_EQ(numbers.isUsualForm(), c.usual) << c.text;
        EXPECT_EQ(numbers.empty(), c.text[0] == 0) << c.text;
        EXPECT_EQ(numbers, NumbersText(c.text)) << c.text;
        // This text holds the same entries in another order, so equality goes by the whole text
        // and never matches any case.
        EXPECT_FALSE(numbers == NumbersText("02,10,01,03,04,05,06,07,08,09")) << c.text;
    }
}

TEST(DrawNumbers, PositionValueCountsFromEitherEndAndRefusesOutside)
{
    DrawNumbers numbers;
    ASSERT_TRUE(splitDrawNumbers("03,10,01,02,04,05,06,07,08,09", numbers));
    // Position 0 yields an empty string rather than no value. Position 1 counts from the front and
    // -1 from the back, so -10 lands on the first entry "03", while 11 and -11 fall outside.
    EXPECT_EQ(positionValue(numbers, 0), "");
    EXPECT_EQ(positionValue(numbers, 1), "03");
    EXPECT_EQ(positionValue(numbers, 2), "10");
    EXPECT_EQ(positionValue(numbers, -1), "09");
    EXPECT_EQ(positionValue(numbers, -10), "03");
    EXPECT_FALSE(positionValue(numbers, 11).has_value());
    EXPECT_FALSE(positionValue(numbers, -11).has_value());
}

}  // namespace
}  // namespace velmora
