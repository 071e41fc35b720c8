/*
 * Builds lists of history-file command lines that a tool must refuse, and checks each refusal by
 * running the tool. badHistoryCases and hostileHistoryCases write their files into the given
 * folder and pair each argument list with a fragment of the expected error line. expectEachRefused
 * then runs every case through the tool callback it is given. The files are read only when the
 * cases run, so the folder must still exist when expectEachRefused is called.
 */
#include "refused_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace velmora::testing {

std::vector<RefusedCase> badHistoryCases(const std::filesystem::path& folder)
{
    // Returns the written path so that one value serves both as the argument and as the prefix of
    // the expected message.
    const auto write = [&](const std::string& name, const std::string& content) {
        const std::string path = (folder / name).string();
        writeFileBytes(path, content);
        return path;
    };
    const std::string header = "tag,period,draw_time,numbers,seed_base\n";
    const std::string good = header + "PK10,1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n";
    // This file is never written, and the folder path is passed as a history file too; both must
    // fail with "cannot read".
    const std::string missing = (folder / "missing.csv").string();
    const std::string directory = folder.string();
    // Only the position ":1: " is pinned for an empty file; the wording after it is left open.
    const std::string empty = write("empty.csv", "");
    const std::string badHeader = write("header.csv", "tag,period,numbers\n");
    // The second row lacks the seed_base column, so it has four fields.
    const std::string fields = write("fields.csv", good + "PK10,2,t,\"01,02,03,04,05,06,07,08,09,10\"\n");
    const std::string period = write("period.csv", good + "PK10,2a,t,\"01,02,03,04,05,06,07,08,09,10\",5\n");
    return {
        {{missing}, missing + ": cannot read"},
        {{directory}, directory + ": cannot read"},
        {{empty}, empty + ":1: "},
        {{badHeader}, badHeader + ":1: wrong header"},
        {{fields}, fields + ":3: expected 5 fields"},
        {{period}, period + ":3: period \"2a\""},
    };
}

std::vector<RefusedCase> hostileHistoryCases(const std::filesystem::path& folder)
{
    const std::string header = "tag,period,draw_time,numbers,seed_base\n";
    const std::string good = header + "PK10,1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n";
    // A size of 0 means the file keeps just the bytes written.
    const auto write = [&](const std::string& name, const std::string& content, std::uintmax_t size = 0) {
        const std::string path = (folder / name).string();
        writeFileBytes(path, content);
        if (size != 0) {
            std::filesystem::resize_file(path, size);  // the rest reads as zero bytes and takes no disk
        }
        return path;
    };
    // 2 << 30 is 2147483648 bytes (2 GiB), one more than a 32-bit signed int can hold.
    const std::uintmax_t twoGigabytes = std::uintmax_t(2) << 30;
    const std::string zeros = write("zeros.csv", "", twoGigabytes);
    // The third line starts with "PK10,2," and then runs on as zero bytes to the 2 GiB size with
    // no newline, so only a reader that caps record length stops early.
    const std::string longLine = write("long-line.csv", good + "PK10,2,", twoGigabytes);
    // Twenty nines exceed even 18446744073709551615, the largest 64-bit unsigned value, so the
    // period cannot fit any built-in integer.
    const std::string hugePeriod = write("huge-period.csv", good + "PK10,99999999999999999999,t,n,5\n");
    const std::string zeroPeriod = write("zero-period.csv", good + "PK10,0,t,n,5\n");
    return {
        {{zeros}, zeros + ":1: wrong header"},
        {{"/dev/zero"}, "/dev/zero:1: wrong header"},
        {{longLine}, longLine + ":3: record longer than 4 MiB"},
        {{hugePeriod}, hugePeriod + ":3: period \"99999999999999999999\" is not a number from 1 to 2147483647"},
        {{zeroPeriod}, zeroPeriod + ":3: period \"0\" is not a number from 1 to 2147483647"},
    };
}

void expectEachRefused(const std::function<ProcessResult(const std::vector<std::string>&)>& tool,
                       const std::vector<RefusedCase>& cases)
{
    // Every case is checked even after one fails, since EXPECT rather than ASSERT is used.
    for (const RefusedCase& c : cases) {
        const ProcessResult result = tool(c.args);
        // Failures are labelled by the first argument, which for the history cases is the file
        // path.
        const std::string label = c.args.empty() ? "(no arguments)" : c.args.front();
        EXPECT_EQ(result.exitCode, 2) << label;
        EXPECT_EQ(result.out, "") << label;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << label << ": " << result.err;
        // Exactly one '\n' means the error is a single line and that line ends with a newline.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << label << ": " << result.err;
    }
}

}  // namespace velmora::testing
