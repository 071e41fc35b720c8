/*
 * Checks that csvField and appendCsvField quote a field only when it holds a comma, double quote,
 * line feed or carriage return, doubling each inner double quote, and leave all other text bare;
 * the append form must also keep what the string already held.
 */
#include "base/csv_field.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CsvField, QuotesOnlyFieldsThatNeedIt)
{
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"", ""},
        {"冠军单双", "冠军单双"},
        {"01,02", "\"01,02\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"end\r", "\"end\r\""},
        {"'single' ; tab\t", "'single' ; tab\t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csvField(c.text), c.field) << c.text;
        std::string out = "x,";
        appendCsvField(out, c.text);
        EXPECT_EQ(out, std::string("x,") + c.field) << c.text;
    }
}

}  // namespace
}  // namespace velmora
