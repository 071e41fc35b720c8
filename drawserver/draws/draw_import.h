#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_csv.h"
#include "engine/draw_record.h"

namespace velmora::drawserver {

class DrawStore;

// Rows of each kind an import report lists; the others are only counted.
inline constexpr std::size_t kMaxListedImportRows = 1000;

struct ImportReport {
    bool ok = false;        // false: nothing was stored; `error` says why
    std::string error;
    int imported = 0;
    int rejectedRows = 0;                    // malformed rows
    int duplicateRows = 0;                   // rows whose period was already there
    std::vector<DrawCsvProblem> rejected;    // the first of the malformed rows, by line
    std::vector<DrawCsvProblem> duplicates;  // the first of the rows already there, by line
};

// Why a draw cannot be served as it stands, or none when it can: the tag must
// be a short single-line text without '"', '\' or '|', the period a number
// from 1 to 2147483647, the draw time "YYYY-MM-DD HH:MM:SS" and the numbers
// ten distinct two-digit car numbers from 01 to 10 joined by ",".
std::optional<std::string> drawProblem(const DrawRecord& draw);

// Loads the draws of a history CSV file into the store, all in one
// transaction, reading the file a piece at a time and storing each draw as
// it comes. A wrong header, a record too long to be a draw or a read error
// stores nothing. When the file brings draws newer than any stored one, the
// schedule goes on from `now` rather than filling the time since the last
// imported draw.
ImportReport importDraws(DrawStore& store, std::istream& in, std::int64_t now);

}  // namespace velmora::drawserver
