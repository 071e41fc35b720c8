// velmora-archive, and the archive in place of a history file for
// velmora-backtest and velmora-trend, run as processes.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>

#include <json/json.h>

#include "archive/draw_archive.h"
#include "refused_cases.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The sample history holds 300 draws, periods 1130001 to 1130300 with none missing, as the info
// and import checks below expect.
const std::string kSample = VELMORA_DATA_DIR "/sample-history.csv";
// Every history file and every export starts with this header, so an export of a chosen range is
// compared as kHeader followed by the sample's own rows.
const std::string kHeader = "tag,period,draw_time,numbers,seed_base\n";

// Each test gets its own TempDir, so the archive file does not exist until the first import or
// open creates it, and it is removed with the folder afterwards.
class ArchiveToolTest : public ::testing::Test {
protected:
    // Puts "--archive <archive>" before the test's arguments, so no run touches the default
    // archive. The member is read at each call, which means reassigning it sends later runs to
    // another file. An addressSpace of 0 is passed to runProcess unchanged; only the hostile-file
    // test passes a limit.
    ProcessResult archiveTool(const std::vector<std::string>& args, std::uint64_t addressSpace = 0)
    {
        std::vector<std::string> all{"--archive", archive};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(VELMORA_ARCHIVE_PATH, all, addressSpace);
    }

    // Imports the sample history into the archive.
    void importSample()
    {
        // A fatal failure here returns only from importSample; the calling test carries on, and
        // its later checks then fail against an empty archive.
        const ProcessResult imported = archiveTool({"import", kSample});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        // On a fresh archive all 300 draws are new. The second import in the first test expects
        // the reverse counts.
        EXPECT_EQ(imported.out, kSample + ": 300 draws added, 0 already in the archive\n");
    }

    // With no file argument, export writes the CSV to standard output. Tests compare this with the
    // sample to show that a refused command changed nothing.
    std::string exported()
    {
        const ProcessResult result = archiveTool({"export"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }

    // The sample's line `line` (1: the header) with its seed base changed.
    std::string sampleLineWithOtherSeed(int line)
    {
        std::istringstream lines(readFileBytes(kSample));
        std::string text;
        for (int i = 0; i < line; ++i) {
            std::getline(lines, text);
        }
        // Cuts after the last comma, which is the seed base column, and puts 12345 in its place.
        // The draw keeps its period and numbers but now disagrees with the archive.
        return text.substr(0, text.rfind(',')) + ",12345";
    }

    // folder must be declared before archive, because archive's initializer calls folder.file and
    // members are built in declaration order.
    TempDir folder;
    std::string archive = folder.file("archive.sqlite");
};

TEST_F(ArchiveToolTest, InfoExportAndImportOfTheSampleHistory)
{
    importSample();

    const ProcessResult info = archiveTool({"info"});
    EXPECT_EQ(info.exitCode, 0);
    // Labels are padded to nine columns. Gaps reads "none" because the 300 periods run without a
    // hole.
    EXPECT_EQ(info.out, "archive  " + archive + "\nfirst    1130001\nlast     1130300\ndraws    300\ngaps     none\n");

    // The export is the history file velmora-backtest reads, byte for byte.
    EXPECT_EQ(exported(), readFileBytes(kSample));
    // Writing to a file leaves standard output empty. The file gets the header plus the rows from
    // 1130299 onward, which are the sample's last two.
    const std::string file = folder.file("out.csv");
    const ProcessResult intoFile = archiveTool({"export", "--from=1130299", file});
    EXPECT_EQ(intoFile.exitCode, 0) << intoFile.err;
    EXPECT_EQ(intoFile.out, "");
    const std::string sample = readFileBytes(kSample);
    const std::string lastTwo = sample.substr(sample.rfind("PK10,1130299,"));
    EXPECT_EQ(readFileBytes(file), kHeader + lastTwo);
    // The split "--from X" form is used here, and a range of one period yields one row: lastTwo
    // cut after its first line end.
    EXPECT_EQ(archiveTool({"export", "--from", "1130299", "--to", "1130299"}).out,
        kHeader + lastTwo.substr(0, lastTwo.find('\n') + 1));
    // A --to that falls before every period in the archive still writes the header, with no rows.
    EXPECT_EQ(archiveTool({"export", "--to", "1"}).out, kHeader);

    // Importing it again adds nothing.
    const ProcessResult again = archiveTool({"import", kSample});
    EXPECT_EQ(again.exitCode, 0);
    // A row whose period and content are already in the archive counts as already there and is not
    // added again, so the export still equals the sample.
    EXPECT_EQ(again.out, kSample + ": 0 draws added, 300 already in the archive\n");
    EXPECT_EQ(exported(), sample);
}

TEST_F(ArchiveToolTest, InfoAsJsonHasExactlyItsMembers)
{
    const std::string withGaps = folder.file("gaps.csv");
    const std::string sample = readFileBytes(kSample);
    // The sample without 1130003 to 1130005 and without 1130100.
    std::string text = kHeader;
    std::istringstream lines(sample);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // Skips the five characters of "PK10," and takes the seven-digit period. This holds only
        // while every row starts with that tag and has a seven-digit period.
        const std::string period = line.substr(5, 7);
        // Dropping four periods leaves 296 draws in two holes: one of three periods after 1130002
        // and one of a single period after 1130099.
        if (period != "1130003" && period != "1130004" && period != "1130005" && period != "1130100") {
            text += line + "\n";
        }
    }
    writeFileBytes(withGaps, text);
    ASSERT_EQ(archiveTool({"import", withGaps}).exitCode, 0);

    const ProcessResult result = archiveTool({"info", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Json::Value document;
    std::istringstream in(result.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &document, nullptr)) << result.out;
    // getMemberNames returns the names in sorted order, so ElementsAre checks that these five
    // members are present and that there are no others.
    EXPECT_THAT(document.getMemberNames(), ElementsAre("archive", "draws", "first", "gaps", "last"));
    EXPECT_EQ(document["archive"].asString(), archive);
    EXPECT_EQ(document["first"], "1130001");
    EXPECT_EQ(document["last"], "1130300");
    ASSERT_TRUE(document["draws"].isIntegral());
    EXPECT_EQ(document["draws"].asInt(), 296);
    Json::Value gaps(Json::arrayValue);
    // Each gap is the pair of kept periods around a hole, not the missing periods themselves:
    // 1130002 and 1130006 around 1130003 to 1130005.
    for (const auto& [after, before] : {std::pair{"1130002", "1130006"}, std::pair{"1130099", "1130101"}}) {
        Json::Value pair(Json::arrayValue);
        pair.append(after);
        pair.append(before);
        gaps.append(pair);
    }
    EXPECT_EQ(document["gaps"], gaps);
    // The text form gives the gap count, then one indented line per pair in the same order as the
    // JSON.
    EXPECT_NE(archiveTool({"info"}).out.find("gaps     2 (the periods on either side of each hole)\n"
                                             "         1130002 1130006\n"
                                             "         1130099 1130101\n"),
        std::string::npos);

    // An empty archive: no periods, no gaps.
    archive = folder.file("empty.sqlite");
    // Opening for writing creates an empty archive. archive now names that file, so the next
    // archiveTool call reads it instead of the imported one.
    ASSERT_TRUE(DrawArchive::open(archive, ArchiveAccess::write));
    const ProcessResult empty = archiveTool({"info", "--json"});
    // The whole text is compared, so this pins the JSON layout too. Empty first and last are empty
    // strings, not null, and gaps is an empty array.
    EXPECT_EQ(empty.out, "{\n  \"archive\" : \"" + archive
            + "\",\n  \"draws\" : 0,\n  \"first\" : \"\",\n  \"gaps\" : [],\n  \"last\" : \"\"\n}\n");
}

TEST_F(ArchiveToolTest, AnImportWithAConflictingOrMalformedRowAddsNothing)
{
    importSample();
    const std::string sample = readFileBytes(kSample);
    // Period 1130301 comes after the sample's last draw, so on its own this row would be added.
    // Each bad file carries it to show that an import keeps no row once any row is refused.
    const std::string newRow = "PK10,1130301,2026-12-02 10:00:00,\"01,02,03,04,05,06,07,08,09,10\",5\n";
    const std::string conflicting = folder.file("conflicting.csv");
    writeFileBytes(conflicting, kHeader + newRow + sampleLineWithOtherSeed(10) + "\n");
    const std::string malformed = folder.file("malformed.csv");
    // The quoted numbers count as one field, so this row has four fields and misses its seed base.
    writeFileBytes(malformed, kHeader + newRow + "PK10,1130302,t,\"01,02\"\n");
    const std::string twice = folder.file("twice.csv");
    // The same period appears twice in one file with 09 and 10 swapped. The second copy is
    // reported as disagreeing with the archive, as if the first copy were already in it.
    writeFileBytes(twice, kHeader + newRow + "PK10,1130301,2026-12-02 10:00:00,\"01,02,03,04,05,06,07,08,10,09\",5\n");

    // Each entry pairs an argument list with text expected in the refusal.
    expectEachRefused([&](const std::vector<std::string>& args) { return archiveTool(args); },
        {
            {{"import", conflicting},
                conflicting + ":3: period 1130009 disagrees with the archive (numbers \"08,09,04,02,03,06,07,01,05,10\""},
            {{"import", malformed}, malformed + ":3: expected 5 fields, found 4; nothing was imported"},
            {{"import", twice}, twice + ":3: period 1130301 disagrees with the archive"},
        });
    // Not even newRow was kept from any of the three files.
    EXPECT_EQ(exported(), sample);
}

TEST_F(ArchiveToolTest, FilesThatAreNoHistoryAreRefusedAndAddNothing)
{
    importSample();
    std::filesystem::create_directories(folder.path() / "bad");
    std::vector<RefusedCase> cases = badHistoryCases(folder.path() / "bad");
    for (RefusedCase& c : cases) {
        // The shared bad-history cases hold only a file argument, so "import" is put before it to
        // turn each case into an archive import.
        c.args.insert(c.args.begin(), "import");
    }
    expectEachRefused([&](const std::vector<std::string>& args) { return archiveTool(args); }, cases);
    EXPECT_EQ(exported(), readFileBytes(kSample));
}

TEST_F(ArchiveToolTest, HostileFilesAreRefusedInBoundedMemory)
{
    // The runs below use an address-space limit, and a sanitized build cannot run under one.
    if (sanitizedBuild()) {
        GTEST_SKIP() << "a sanitized tool cannot run under an address-space limit";
    }
    importSample();
    std::filesystem::create_directories(folder.path() / "hostile");
    std::vector<RefusedCase> cases = hostileHistoryCases(folder.path() / "hostile");
    for (RefusedCase& c : cases) {
        c.args.insert(c.args.begin(), "import");
    }
    expectEachRefused(
        [&](const std::vector<std::string>& args) { return archiveTool(args, kHostileFileAddressSpace); }, cases);
    EXPECT_EQ(exported(), readFileBytes(kSample));
}

TEST_F(ArchiveToolTest, CommandLinesAndArchivesItCannotUse)
{
    importSample();
    // The sample CSV exists but is not an archive, so it is used to get the "damaged" refusal.
    const std::string notAnArchive = kSample;
    // archiveTool already passes --archive, so the cases that give another --archive expect the
    // later one to be used.
    expectEachRefused([&](const std::vector<std::string>& args) { return archiveTool(args); },
        {
            {{}, "velmora-archive: no command given (info, export or import)"},
            {{"bogus"}, "unknown option or command \"bogus\""},
            {{"info", "export"}, "unknown option or command \"export\""},
            {{"info", "--json=1"}, "--json takes no value"},
            {{"export", "--from", "0"}, "--from must be a period from 1 to 2147483647, not \"0\""},
            {{"export", "--to", "2147483648"}, "--to must be a period from 1 to 2147483647"},
            {{"export", "--from", "5", "--to", "3"}, "--from 5 comes after --to 3"},
            {{"export", archive}, archive + " is the archive itself"},
            {{"export", folder.path().string()}, folder.path().string() + ": cannot write the history file"},
            {{"import"}, "import needs the history file to read"},
            {{"import", kSample, kSample}, "unknown option or command"},
            {{"--archive", notAnArchive, "info"},
                "velmora-archive: cannot use the archive " + notAnArchive + ": it is damaged (file is not a database)"},
            {{"--archive", notAnArchive, "import", kSample}, "it is damaged"},
            {{"--archive", folder.file("missing.sqlite"), "export"},
                "cannot open the archive " + folder.file("missing.sqlite") + ": no such file"},
        });
    // A missing archive is refused by export without being created.
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.sqlite")));
    EXPECT_EQ(exported(), readFileBytes(kSample));
}

TEST_F(ArchiveToolTest, TheDefaultArchiveIsTheProgramsFile)
{
    // The value is copied at once because a later setenv may overwrite the storage getenv
    // returned.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    // runProcess is called directly so that no --archive is given, and the tool picks its default
    // under XDG_DATA_HOME.
    const ProcessResult imported = runProcess(VELMORA_ARCHIVE_PATH, {"import", kSample});
    const ProcessResult info = runProcess(VELMORA_ARCHIVE_PATH, {"info"});
    // The variable is put back, or removed if it was unset, before any check, so later tests see
    // the environment as it was.
    if (saved != nullptr) {
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    // The default archive is velmora/archive.sqlite under XDG_DATA_HOME.
    EXPECT_THAT(info.out, ::testing::StartsWith("archive  " + (folder.path() / "velmora" / "archive.sqlite").string()));
}

TEST_F(ArchiveToolTest, BacktestAndTrendReadTheArchiveInPlaceOfAHistoryFile)
{
    // The sample with a hole: the tools see the archive as its export.
    const std::string sample = readFileBytes(kSample);
    const std::string holed = folder.file("holed.csv");
    // Joins the text before the 1130290 row to the text from the 1130295 row on. This leaves a
    // hole of five draws.
    writeFileBytes(holed, sample.substr(0, sample.find("PK10,1130290,")) + sample.substr(sample.find("PK10,1130295,")));
    ASSERT_EQ(archiveTool({"import", holed}).exitCode, 0);
    const std::string exportFile = folder.file("export.csv");
    // The export is used as the history file, so each run with a file and each run with --archive
    // read the same draws.
    ASSERT_EQ(archiveTool({"export", exportFile}).exitCode, 0);

    const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
        {VELMORA_BACKTEST_PATH, {"--report"}},
        {VELMORA_BACKTEST_PATH, {"--all-kinds", "--window", "0", "--json"}},
        {VELMORA_TREND_PATH, {"--json"}},
        {VELMORA_TREND_PATH, {"--last", "20", "--position", "3"}},
    };
    // Each tool runs twice with the same options, once on the file and once on the archive.
    // Standard output must match byte for byte, and the archive run must write nothing to standard
    // error.
    for (const auto& [tool, options] : runs) {
        std::vector<std::string> fromFile = options;
        fromFile.push_back(exportFile);
        std::vector<std::string> fromArchive = options;
        fromArchive.insert(fromArchive.end(), {"--archive", archive});
        const ProcessResult expected = runProcess(tool, fromFile);
        const ProcessResult result = runProcess(tool, fromArchive);
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, expected.out) << tool;
        EXPECT_EQ(result.err, "");
    }

    // Each path macro is copied into a std::string so the lambda below can capture it by reference
    // for that pass.
    for (const std::string tool : {VELMORA_BACKTEST_PATH, VELMORA_TREND_PATH}) {
        // Both orders of a file plus --archive are refused. "--archive=" with an empty value and a
        // bare "--archive" get different messages.
        expectEachRefused([&](const std::vector<std::string>& args) { return runProcess(tool, args); },
            {
                {{"--archive", archive, kSample}, "give a history file or --archive FILE, not both"},
                {{kSample, "--archive=" + archive}, "give a history file or --archive FILE, not both"},
                {{"--archive="}, "--archive needs a file name"},
                {{"--archive"}, "--archive needs a value"},
                {{}, "no history file given (HISTORY.csv or --archive FILE)"},
                {{"--archive", kSample}, kSample + ": cannot read the archive: it is damaged"},
                {{"--archive", folder.file("none.sqlite")}, "cannot read the archive: no such file"},
            });
    }
}

}  // namespace
}  // namespace velmora::testing
