/*
 * Tests parseServerOptions: its defaults, every option in both "--name value" and "--name=value"
 * form, a bracketed IPv6 listen address, --help and refused command lines. It also tests
 * defaultDbPath, built from XDG_DATA_HOME or HOME. DrawSchedule is checked for rounding times to
 * multiples of the interval. The localTimeText and parseLocalTime pair is checked for round trips
 * and a strict format.
 */
#include "drawserver/server_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "drawserver/draws/draw_schedule.h"
#include "drawserver/draws/local_time.h"

namespace velmora::drawserver {
namespace {

TEST(ServerOptionsTest, DefaultsServeTheLoopbackEndpoint)
{
    // No arguments at all: loopback, port 19200, a 300-second interval, and an empty dbPath.
    const ParsedOptions parsed = parseServerOptions({});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.listenAddress, "127.0.0.1");
    EXPECT_EQ(parsed.options.port, 19200);
    EXPECT_EQ(parsed.options.intervalSeconds, 300);
    EXPECT_EQ(parsed.options.version, "1.15");
    EXPECT_EQ(parsed.options.dbPath, "");
}

TEST(ServerOptionsTest, ReadsEveryOption)
{
    // Separate and "=" forms are mixed, and both are read.
    const ParsedOptions parsed = parseServerOptions({"--listen", "0.0.0.0:8080", "--db", "/tmp/d.sqlite",
                                                     "--interval=60", "--version", "1.2", "--update-file", "v.exe",
                                                     "--import", "h.csv", "--threads", "4"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.listenAddress, "0.0.0.0");
    EXPECT_EQ(parsed.options.port, 8080);
    EXPECT_EQ(parsed.options.dbPath, "/tmp/d.sqlite");
    EXPECT_EQ(parsed.options.intervalSeconds, 60);
    EXPECT_EQ(parsed.options.version, "1.2");
    EXPECT_EQ(parsed.options.updateFile, "v.exe");
    EXPECT_EQ(parsed.options.importFile, "h.csv");
    EXPECT_EQ(parsed.options.threads, 4);

    // A signing command line with a UTF-8 program name kept byte for byte.
    const ParsedOptions signing = parseServerOptions(
        {"--sign", "velmora", "--version", "1.16", "--update-key", "vendor.pem", "--program=计划工具"});
    ASSERT_EQ(signing.error, "");
    EXPECT_EQ(signing.options.signFile, "velmora");
    EXPECT_EQ(signing.options.version, "1.16");
    EXPECT_EQ(signing.options.updateKey, "vendor.pem");
    EXPECT_EQ(signing.options.programName, "计划工具");
    // Without those options, the key path stays empty and the program name is "Velmora".
    EXPECT_EQ(parsed.options.updateKey, "");
    EXPECT_EQ(parsed.options.programName, "Velmora");

    // The brackets are stripped and the port after them is read.
    const ParsedOptions v6 = parseServerOptions({"--listen=[::1]:19200"});
    EXPECT_EQ(v6.options.listenAddress, "::1");
    EXPECT_TRUE(parseServerOptions({"--help"}).help);
}

TEST(ServerOptionsTest, RefusesBadCommandLines)
{
    // Refused: no port, port 70000 beyond 65535, unbracketed IPv6, empty port, interval 0, with a
    // unit or above 86400, options missing or with empty values, zero threads, an unknown option,
    // a bare word, and --sign alone or with only a file.
    const std::vector<std::vector<std::string>> bad = {
        {"--listen", "19200"}, {"--listen", "127.0.0.1:70000"}, {"--listen", "::1:80"}, {"--listen", "host:"},
        {"--interval", "0"},   {"--interval", "5m"},            {"--interval", "86401"}, {"--db"},
        {"--db="},             {"--threads", "0"},              {"--verbose"},           {"serve"},
        {"--update-key="},     {"--program", ""},               {"--sign", "f"},         {"--sign"},
    };
    for (const auto& args : bad) {
        EXPECT_NE(parseServerOptions(args).error, "") << args.front();
    }
}

TEST(ServerOptionsTest, TheStoreLivesInTheUsersDataFolder)
{
    // Saved so the environment is restored for later tests.
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string saved = savedData ? savedData : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(defaultDbPath(), "/srv/data/velmora/draws.sqlite");
    // A relative XDG_DATA_HOME is ignored and HOME/.local/share is used instead.
    setenv("XDG_DATA_HOME", "relative", 1);
    // HOME keeps its value, or gets "/home/x" when unset, so the expectation can read it back.
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/home/x", 1);
    EXPECT_EQ(defaultDbPath(), std::string(std::getenv("HOME")) + "/.local/share/velmora/draws.sqlite");
    if (savedData) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(DrawScheduleTest, DrawsFallOnMultiplesOfTheInterval)
{
    // 1700000100 = 300 × 5666667, an instant itself; instantAfter is strictly later, and -1 rounds
    // down to -300, not toward zero.
    const DrawSchedule schedule(300);
    EXPECT_EQ(schedule.instantAtOrBefore(1700000100), 1700000100);
    EXPECT_EQ(schedule.instantAtOrBefore(1700000399), 1700000100);
    EXPECT_EQ(schedule.instantAfter(1700000100), 1700000400);
    EXPECT_EQ(schedule.instantAfter(1700000099), 1700000100);
    EXPECT_EQ(schedule.instantAtOrBefore(-1), -300);
}

TEST(LocalTimeTest, ReadsBackWhatItWrites)
{
    // Whatever the local zone, text written for these instants parses back to the same instant.
    for (const std::int64_t t : {std::int64_t(0), std::int64_t(1700000100), std::int64_t(1709251199)}) {
        EXPECT_EQ(parseLocalTime(localTimeText(t)), t) << localTimeText(t);
    }
    // Refused: February 30, month 13, hour 24, a T separator, a one-digit month, empty text and a
    // trailing space.
    for (const char* bad : {"2024-02-30 10:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00", "2024-01-01T10:00:00",
                            "2024-1-01 10:00:00", "", "2024-01-01 10:00:00 "}) {
        EXPECT_FALSE(parseLocalTime(bad)) << bad;
    }
    // 2024 is a leap year, so February 29 parses.
    EXPECT_TRUE(parseLocalTime("2024-02-29 23:59:59"));
}

}  // namespace
}  // namespace velmora::drawserver
