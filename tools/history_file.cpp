/*
 * Delivers draw history rows to a caller's callback from one of two sources: a CSV file parsed by
 * DrawCsvReader, or a DrawArchive. readHistory chooses between them by HistorySource.archive.
 * Problems go to standard error as one line each, prefixed with the path. The read functions
 * return false on any failure.
 */
#include "tools/history_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "archive/draw_archive.h"
#include "base/utf8.h"
#include "engine/draw_csv.h"
#include "tools/tool_options.h"

namespace velmora {
namespace {

// A directory is checked first so it gets its own reason rather than a vague read error; if the
// check itself fails, the open below reports the cause.
bool readInto(const std::string& path, DrawCsvReader& reader, std::string& reason)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        reason = "it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno from the failed open, for example "No such file or directory".
        reason = std::strerror(errno);
        return false;
    }
    if (!readDrawCsv(in, reader)) {
        reason = "read error";
        return false;
    }
    return true;
}

}  // namespace

bool readHistoryFile(const std::string& path, const std::function<void(const DrawCsvRowView&)>& onRow)
{
    int problems = 0;
    DrawCsvReader reader(onRow, [&](const DrawCsvProblem& problem) {
        // Problems are counted as they come: the first 100 are reported as they are, and the 101st
        // prints the stop line and halts the reader. That gives at most 101 lines, and the result
        // is false.
        if (++problems > kMaxReportedRows) {
            reportHistoryLine(path, problem.line, "too many bad rows; reading stopped");
            reader.stop();
            return;
        }
        reportHistoryLine(path, problem.line, problem.message);
    });
    std::string reason;
    if (!readInto(path, reader, reason)) {
        std::cerr << path << ": cannot read the history file: " << reason << '\n';
        return false;
    }
    // True only when the file was read and no row was rejected; rows before a rejection have
    // already gone to onRow.
    return problems == 0;
}

bool readArchiveDraws(const std::string& path, const std::function<void(const DrawCsvRowView&)>& onRow)
{
    const auto cannotRead = [&](const Failure& failure) {
        std::cerr << path << ": cannot read the archive: " << failure.cause << '\n';
        return false;
    };
    auto archive = DrawArchive::open(utf8Path(path), ArchiveAccess::read);
    if (!archive) {
        return cannotRead(archive.failure());
    }
    int line = 1;
    const Status read = (*archive)->forEachDraw({}, [&](const ArchivedDraw& draw) {
        DrawCsvRowView row;
        row.line = ++line;
        row.tag = draw.draw.tag;
        row.period = draw.draw.period;
        row.drawTime = draw.draw.drawTime;
        row.numbers = draw.draw.numbers;
        row.seedBase = draw.draw.seedBase;
        row.periodValue = draw.period;
        onRow(row);
        // Returning true never stops early, so every draw is delivered.
        return true;
    });
    return read ? true : cannotRead(read.failure());
}

bool readHistory(const HistorySource& source, const std::function<void(const DrawCsvRowView&)>& onRow)
{
    return source.archive ? readArchiveDraws(source.path, onRow) : readHistoryFile(source.path, onRow);
}

void reportHistoryLine(const std::string& path, int line, std::string_view text)
{
    std::cerr << path << ':' << line << ": " << text << '\n';
}

std::string skippedDrawNote(std::string_view period, std::string_view numbers, SkippedDraw why)
{
    std::string text = "note: period " + std::string(period) + ": ";
    // Any reason other than zeroSeedBase yields the numbers text.
    if (why == SkippedDraw::zeroSeedBase) {
        text += "seed base 0";
    } else {
        text += "numbers \"" + std::string(numbers) + "\" do not split into ten entries";
    }
    return text + "; the draw is skipped";
}

}  // namespace velmora
