/*
 * Checks the text that missTableText renders for one position of a DrawStatistics: a header with
 * the position's name, the draw count and the period range, then one row per car and per outcome
 * giving appearances, current miss and longest miss. A star marks each row whose current miss is
 * the largest of its group, cars and outcomes apart. The first test traces a hand history with a
 * gap at 104; the second checks that an empty model shows zeros and no star.
 */
#include "engine/trend/miss_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/draw_record.h"
#include "engine/trend/draw_statistics.h"
#include "trend_history.h"

namespace velmora {
namespace {

using testing::trendDraw;

TEST(MissTableTest, AlignsTheColumnsAndMarksEveryLargestCurrentMiss)
{
    // 冠军 holds cars 2 3 2 7 2 3: seven cars never came and share the
    // largest miss; among the outcomes 大 has been away longest.
    DrawStatistics statistics;
    for (const DrawRecord& draw : {trendDraw(101, 2, 5), trendDraw(102, 3, 6), trendDraw(103, 2, 4),
             trendDraw(105, 7, 2), trendDraw(106, 2, 3), trendDraw(107, 3, 6)}) {
        statistics.addDraw(draw);
    }
    // Worked rows: car 02 came in 101, 103 and 106, so 3 appearances and current miss 1 (107 came
    // after). Car 03's longest miss is 3 (103, 105, 106 between 102 and 107). Car 07 came only in
    // 105, so its current miss is 2 and its longest is 3. The six cars that never came share the
    // largest current miss, 6, and are all starred. Among the outcomes only 大 is starred, with a
    // current miss of 2.
    EXPECT_EQ(missTableText(statistics, 1),
        "冠军  共6期  101期至107期\n"
        "号码  出现次数  当前遗漏   最大遗漏\n"
        "01           0         6*         6\n"
        "02           3         1          1\n"
        "03           2         0          3\n"
        "04           0         6*         6\n"
        "05           0         6*         6\n"
        "06           0         6*         6\n"
        "07           1         2          3\n"
        "08           0         6*         6\n"
        "09           0         6*         6\n"
        "10           0         6*         6\n"
        "单           3         0          1\n"
        "双           3         1          1\n"
        "大           1         2*         3\n"
        "小           5         0          1\n"
        "* 当前遗漏最大\n");
}

TEST(MissTableTest, AnEmptyHistoryMarksNothing)
{
    const std::string text = missTableText(DrawStatistics(), 4);
    // rfind from 0 tests that the text starts with this header.
    EXPECT_EQ(text.rfind("第四名  共0期\n", 0), 0u) << text;
    EXPECT_EQ(text.find("*"), std::string::npos) << text;
    EXPECT_NE(text.find("\n10           0         0          0\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace velmora
