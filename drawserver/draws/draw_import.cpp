/*
 * Checks draws against the form the server serves, and loads a history CSV into the store inside
 * one DrawBatch transaction. importDraws runs each row from DrawCsvReader through drawProblem and
 * then DrawBatch::addIfNew, and counts it as imported, rejected or duplicate. A store failure, or
 * a reading problem that stops the reader, sets failure. Returning before commit leaves the batch
 * to roll back in its destructor, so nothing is stored. The batch is committed only once the whole
 * file has been read, and it also records a resume instant when the file brought a period newer
 * than every stored one.
 */
#include "drawserver/draws/draw_import.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/text_value.h"
#include "drawserver/draws/draw_publisher.h"
#include "drawserver/draws/draw_store.h"
#include "drawserver/draws/local_time.h"

namespace velmora::drawserver {
namespace {

constexpr std::size_t kMaxTagBytes = 32;

// Walks the text one encoded character at a time and accepts only shortest-form code points up to
// U+10FFFF outside the surrogate range. The lead-byte ranges already refuse C0, C1 and F5 to FF.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = std::uint8_t(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the text; a lone 0xE2
        // at the end fails here.
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = std::uint8_t(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // The C2 lower bound already rules out two-byte overlongs, so only three- and four-byte
        // forms need this value check; E0 80 80 decodes to 0 and fails.
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::optional<std::string> tagProblem(const std::string& tag)
{
    if (tag.empty()) {
        return "the tag is empty";
    }
    if (tag.size() > kMaxTagBytes) {
        return "the tag is longer than " + std::to_string(kMaxTagBytes) + " bytes";
    }
    for (char c : tag) {
        const auto b = std::uint8_t(c);
        // These bytes are checked one at a time before the UTF-8 check; '|' is part of the
        // separators the snapshot joins fields with.
        if (b < 0x20 || b == 0x7F || c == '"' || c == '\\' || c == '|') {
            return "the tag \"" + tag + "\" holds a control character, '\"', '\\' or '|'";
        }
    }
    if (!isValidUtf8(tag)) {
        return "the tag is not valid UTF-8";
    }
    return std::nullopt;
}

std::optional<std::string> numbersProblem(const std::string& numbers)
{
    const std::string problem = "the numbers \"" + numbers
        + "\" are not ten distinct two-digit car numbers from 01 to 10 joined by \",\"";
    // Ten two-digit numbers and nine commas make 29 bytes, as in "03,01,10,02,04,05,06,07,08,09".
    if (numbers.size() != 29) {
        return problem;
    }
    bool seen[11] = {};
    for (std::size_t i = 0; i < 10; ++i) {
        const std::size_t at = i * 3;
        if (i > 0 && numbers[at - 1] != ',') {
            return problem;
        }
        const char hi = numbers[at];
        const char lo = numbers[at + 1];
        // hi may be 0 or 1 only, so 00 and 11 to 19 pass here and fail the range check below.
        if (hi < '0' || hi > '1' || lo < '0' || lo > '9') {
            return problem;
        }
        const int car = (hi - '0') * 10 + (lo - '0');
        // seen is indexed by car number, 1 to 10, so a repeated car such as "05" twice is refused
        // on its second sight.
        if (car < 1 || car > 10 || seen[car]) {
            return problem;
        }
        seen[car] = true;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> drawProblem(const DrawRecord& draw)
{
    if (auto problem = tagProblem(draw.tag)) {
        return problem;
    }
    // Ten digits at most keeps any accepted text below 10^10 before the range check; an empty
    // period, a sign or a space fails.
    bool digits = !draw.period.empty() && draw.period.size() <= 10;
    for (char c : draw.period) {
        digits = digits && c >= '0' && c <= '9';
    }
    const std::int64_t period = digits ? integerValue(draw.period) : 0;
    if (!digits || period < 1 || period > kLastPeriod) {
        return "the period \"" + draw.period + "\" is not a number from 1 to " + numberText(kLastPeriod);
    }
    if (!parseLocalTime(draw.drawTime)) {
        return "the draw time \"" + draw.drawTime + "\" is not a date and time YYYY-MM-DD HH:MM:SS";
    }
    return numbersProblem(draw.numbers);
}

ImportReport importDraws(DrawStore& store, std::istream& in, std::int64_t now)
{
    ImportReport report;
    // Empty means a store failure; an empty inner value means the store has no draws, which makes
    // latestPeriod 0.
    const auto latest = store.latest();
    if (!latest) {
        report.error = store.lastError();
        return report;
    }
    const std::int64_t latestPeriod = *latest ? (*latest)->period : 0;
    const std::unique_ptr<DrawBatch> batch = store.beginBatch(DrawOrigin::Import);
    if (!batch) {
        report.error = store.lastError();
        return report;
    }

    // Counts every row of a kind but keeps only the first kMaxListedImportRows of them in the
    // report.
    const auto list = [](std::vector<DrawCsvProblem>& listed, int& rows, DrawCsvProblem problem) {
        ++rows;
        if (listed.size() < kMaxListedImportRows) {
            listed.push_back(std::move(problem));
        }
    };
    int imported = 0;
    std::int64_t newestImported = 0;
    std::string failure;  // what ends the import with nothing stored
    DrawCsvReader reader(
        [&](const DrawCsvRowView& row) {
            StoredDraw stored;
            stored.draw = DrawRecord {std::string(row.tag), std::string(row.period), std::string(row.drawTime),
                std::string(row.numbers), row.seedBase};
            if (auto problem = drawProblem(stored.draw)) {
                list(report.rejected, report.rejectedRows, {row.line, *problem});
                return;
            }
            // The period text is rewritten from the parsed value, so the stored text agrees with
            // the period key.
            stored.period = row.periodValue;
            stored.draw.period = numberText(stored.period);
            stored.drawAt = parseLocalTime(stored.draw.drawTime);
            // Empty means the store failed, so the reader is stopped and the uncommitted batch
            // rolls back. False means the period was already stored.
            const auto added = batch->addIfNew(stored);
            if (!added) {
                failure = store.lastError();
                reader.stop();
            } else if (!*added) {
                list(report.duplicates, report.duplicateRows,
                    {row.line, "period " + stored.draw.period + " is already stored; row skipped"});
            } else {
                ++imported;
                newestImported = std::max(newestImported, stored.period);
            }
        },
        [&](const DrawCsvProblem& problem) {
            // A problem that does not stop reading rejects one row. One that does ends the import,
            // with its line number unless the header itself was wrong.
            if (!problem.stopsReading) {
                list(report.rejected, report.rejectedRows, problem);
            } else if (!reader.headerOk()) {
                failure = problem.message;
            } else {
                failure = "line " + std::to_string(problem.line) + ": " + problem.message;
            }
        });
    // A read failure with no reason recorded yet still ends the import.
    if (!readDrawCsv(in, reader) && failure.empty()) {
        failure = "the file cannot be read";
    }
    if (!failure.empty()) {
        report.error = failure;
        return report;
    }

    std::optional<std::int64_t> resumeAt;
    // Only a period past the stored latest moves the schedule on to now; with 100200 stored and
    // 100150 the newest imported, resume_at is left as it is.
    if (newestImported > latestPeriod) {
        resumeAt = now;
    }
    if (!batch->commit(resumeAt)) {
        report.error = store.lastError();
        return report;
    }
    report.imported = imported;
    report.ok = true;
    return report;
}

}  // namespace velmora::drawserver
