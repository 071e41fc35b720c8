/*
 * Checks the readers that turn text into integers, the formatting of numbers as text, and adding a
 * step to a period number.
 */
#include "base/text_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

TEST(IntegerValue, ReadsLeadingDigitsWithOptionalSign)
{
    struct Case {
        const char* text;
        std::int64_t value;
    };
    // Leading spaces and one sign are skipped, then digits are read up to the first other
    // character; text without digits gives 0, and a decimal point or exponent simply ends the
    // number.
    const Case cases[] = {
        {"", 0},       {"abc", 0},     {"12", 12},          {"12x", 12},       {"-7", -7},
        {"+5", 5},     {" 42", 42},    {"0012", 12},        {"-", 0},          {"3.9", 3},
        {"1e5", 1},    {"12 34", 12},  {"-0", 0},           {"x12", 0},        {"99999999999", 99999999999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integerValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(IntegerValue, SaturatesBeyondSixtyFourBits)
{
    EXPECT_EQ(integerValue("99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(integerValue("-99999999999999999999999"), std::numeric_limits<std::int64_t>::min());
    // 2^64 + 1: a multiplication that wraps would give 1.
    EXPECT_EQ(integerValue("18446744073709551617"), std::numeric_limits<std::int64_t>::max());
    // The largest value is read exactly and one more saturates, while the smallest value is still
    // read exactly.
    EXPECT_EQ(integerValue("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(integerValue("9223372036854775808"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(integerValue("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(integerValue("922337203685477580"), 922337203685477580);
}

TEST(IntegerValue, ThirtyTwoBitFormKeepsTheLowBits)
{
    // 4294967297 is 2^32 + 1 and keeps the low bits, 1; 2147483648 is 2^31, which as a signed
    // 32-bit value is the minimum.
    EXPECT_EQ(integerValue32("4294967297"), 1);
    EXPECT_EQ(integerValue32("2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(low32(std::int64_t(1) << 32 | 5), 5);
}

TEST(NumberText, UsesShortestGeneralFormWithThirteenDigits)
{
    // At most 13 significant digits with trailing zeros dropped, and exponent form for large
    // values such as 1e20.
    EXPECT_EQ(numberText(80.0), "80");
    EXPECT_EQ(numberText(66.67), "66.67");
    EXPECT_EQ(numberText(0.25), "0.25");
    EXPECT_EQ(numberText(1e20), "1e+20");
    EXPECT_EQ(numberText(1.0 / 3.0), "0.3333333333333");
    EXPECT_EQ(numberText(std::int64_t(-12)), "-12");
}

TEST(PeriodAfter, AddsAndNormalises)
{
    // Adds the step to the period as a number and writes it without leading zeros; empty text
    // counts as 0, and a carry runs across digits, as 099 + 1 gives 100.
    EXPECT_EQ(periodAfter("500", 2), "502");
    EXPECT_EQ(periodAfter("0500", 0), "500");
    EXPECT_EQ(periodAfter("500", -1), "499");
    EXPECT_EQ(periodAfter("", 1), "1");
    EXPECT_EQ(periodAfter("20261211099", 1), "20261211100");
}

}  // namespace
}  // namespace velmora
