#include "tools/history_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "engine/draw_csv.h"

namespace velmora {
namespace {

bool readInto(const std::string& path, DrawCsvReader& reader, std::string& reason)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        reason = "it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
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
    return problems == 0;
}

void reportHistoryLine(const std::string& path, int line, std::string_view text)
{
    std::cerr << path << ':' << line << ": " << text << '\n';
}

std::string skippedDrawNote(std::string_view period, std::string_view numbers, SkippedDraw why)
{
    std::string text = "note: period " + std::string(period) + ": ";
    if (why == SkippedDraw::zeroSeedBase) {
        text += "seed base 0";
    } else {
        text += "numbers \"" + std::string(numbers) + "\" do not split into ten entries";
    }
    return text + "; the draw is skipped";
}

}  // namespace velmora
