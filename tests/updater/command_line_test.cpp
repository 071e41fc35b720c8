/*
 * Tests how the updater turns its command line into arguments. splitCommandLine breaks one text at
 * blanks and tabs, with double quotes grouping words. readUpdaterArguments takes the five fixed
 * values either from a list of strings or from a single string that it splits first, and keeps
 * anything after the fifth as the program's own arguments.
 */
#include "updater/command_line.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedGroups)
{
    // Each case pairs an input with the exact split expected. Quotes are dropped and join what
    // they touch, so a"b c"d gives the single argument ab cd. An empty pair of quotes gives one
    // empty argument, a quote left open runs to the end, and blank or empty text gives no
    // arguments.
    const struct {
        const char* text;
        Arguments arguments;
    } cases[] = {
        {"Velmora 1.15 1.2 http://127.0.0.1:8080/v velmora",
         {"Velmora", "1.15", "1.2", "http://127.0.0.1:8080/v", "velmora"}},
        {"  a \t b  ", {"a", "b"}},
        {"\"软件 更新\" 1.15 \"C:\\新 目录\\程序.exe\"", {"软件 更新", "1.15", "C:\\新 目录\\程序.exe"}},
        {"计划工具 版本一 更新器", {"计划工具", "版本一", "更新器"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\" x", {"", "x"}},
        {"\"unterminated group", {"unterminated group"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitCommandLine(c.text), c.arguments) << c.text;
    }
}

TEST(CommandLine, ReadsFiveArgumentsFromAListOrOneText)
{
    // Five separate strings are not split again, so the first keeps its inner blank.
    const auto fromList = readUpdaterArguments({"软件 名", "1.15", "1.2", "http://h/f", "velmora"});
    ASSERT_TRUE(fromList);
    EXPECT_EQ(fromList->softwareName, "软件 名");
    EXPECT_EQ(fromList->programFileName, "velmora");
    EXPECT_TRUE(fromList->programArguments.empty());

    // A single string is split first, so the quoted name arrives as one value with its blank, just
    // as in the list form.
    const auto fromText = readUpdaterArguments({"\"软件 名\" 1.15 1.2 http://h/f velmora"});
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->softwareName, "软件 名");
    EXPECT_EQ(fromText->currentVersion, "1.15");
    EXPECT_EQ(fromText->newVersion, "1.2");
    EXPECT_EQ(fromText->downloadUrl, "http://h/f");
    EXPECT_EQ(fromText->programFileName, "velmora");

    // Values past the fifth are the old program's own arguments, as they came.
    const auto withProgramArguments =
        readUpdaterArguments({"Velmora", "1.15", "1.2", "http://h/f", "velmora", "--console", "--yes", "a b"});
    ASSERT_TRUE(withProgramArguments);
    EXPECT_EQ(withProgramArguments->programArguments, (Arguments{"--console", "--yes", "a b"}));
    const auto fromTextWithArguments = readUpdaterArguments({"Velmora 1.15 1.2 http://h/f velmora --console \"a b\""});
    ASSERT_TRUE(fromTextWithArguments);
    EXPECT_EQ(fromTextWithArguments->programArguments, (Arguments{"--console", "a b"}));

    // Fewer than five values fail, whether given as a list or as one text that splits into four;
    // an empty list fails too.
    EXPECT_FALSE(readUpdaterArguments({}));
    EXPECT_FALSE(readUpdaterArguments({"a", "b", "c", "d"}));
    EXPECT_FALSE(readUpdaterArguments({"a b c d"}));
}

}  // namespace
}  // namespace velmora
