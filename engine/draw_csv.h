#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_record.h"

namespace velmora {

// Draw history files: UTF-8, RFC 4180 CSV with the header line
// "tag,period,draw_time,numbers,seed_base" and one draw per row.

struct DrawCsvRow {
    int line = 0;  // line where the record starts, counted from 1
    DrawRecord draw;
};

struct DrawCsvProblem {
    int line = 0;
    std::string message;
    bool stopsReading = false;  // nothing after it was read
};

struct DrawCsvContent {
    std::vector<DrawCsvRow> rows;          // rows that were read, in file order
    std::vector<DrawCsvProblem> problems;  // rows that were rejected
    bool headerOk = false;                 // false: nothing else was read
};

inline constexpr const char* kDrawCsvHeader = "tag,period,draw_time,numbers,seed_base";

// A draw takes well under a hundred bytes; a record longer than this (its
// line end included) is no draw, and reading stops there rather than hold it.
inline constexpr std::size_t kMaxDrawCsvRecordBytes = std::size_t(4) << 20;

// Reads every record into memory: for files known to be small. A missing or
// wrong header is reported as a problem on line 1 with headerOk false. A
// record with the wrong number of fields, a period that is not a decimal
// number from 1 to 2147483647 or a seed base that is not a decimal 32-bit
// integer is rejected with its line number; the others are kept.
DrawCsvContent readDrawCsv(std::istream& in);

// One accepted row. The texts view the bytes handed to the reader (or the
// reader's own copy where quotes had to be undone) and last only for the call.
struct DrawCsvRowView {
    int line = 0;
    std::string_view tag;
    std::string_view period;
    std::string_view drawTime;
    std::string_view numbers;
    std::int32_t seedBase = 0;
    std::int32_t periodValue = 0;  // the period text's value, 1 to 2147483647
};

// Reads history CSV a piece at a time and judges each record as it comes,
// handing every accepted row and every problem to its handler in file order.
// It holds no more than the record at hand and copies no field unless its
// quotes must be undone, so any input is read in bounded memory: a missing or
// wrong header, a record longer than kMaxDrawCsvRecordBytes or a file of more
// than 2147483647 lines is a problem that stops reading at once.
//
//     DrawCsvReader reader(
//         [&](const DrawCsvRowView& row) { take(row.line, row.periodValue, row.numbers); },
//         [&](const DrawCsvProblem& problem) { report(problem.line, problem.message); });
//     readDrawCsv(stream, reader);  // or reader.read(piece, atEnd) for each piece
class DrawCsvReader {
public:
    using RowHandler = std::function<void(const DrawCsvRowView&)>;
    using ProblemHandler = std::function<void(const DrawCsvProblem&)>;

    DrawCsvReader(RowHandler onRow, ProblemHandler onProblem);
    ~DrawCsvReader();

    DrawCsvReader(const DrawCsvReader&) = delete;
    DrawCsvReader& operator=(const DrawCsvReader&) = delete;

    // Reads the complete records at the front of `text` and returns the bytes
    // they took; the rest must come again at the front of the next call. With
    // atEnd the text runs to the end of the file and all of it is read. Once
    // finished, every byte is taken and none is read.
    std::size_t read(std::string_view text, bool atEnd);

    // Reads nothing more; a handler may call it to give up early.
    void stop() { m_finished = true; }
    // True once the end was read, a problem stopped reading, or stop() was called.
    bool finished() const { return m_finished; }
    bool headerOk() const { return m_headerOk; }

private:
    struct Field;

    enum class Scan { record, needMore, end };
    Scan scanRecord(std::string_view text, std::size_t& at, bool atEnd);
    bool scanPlainRecord(std::string_view text, std::size_t& at);
    std::size_t skipBlankLines(std::string_view text, std::size_t at);
    void takeHeader();
    void takeRecord(int line);
    void reject(int line, std::string message);
    void stopAt(int line, std::string message);

    RowHandler m_onRow;
    ProblemHandler m_onProblem;
    std::vector<Field> m_fields;
    std::size_t m_fieldCount = 0;
    bool m_badQuote = false;
    std::int64_t m_lines = 0;  // line ends consumed, quoted ones included
    bool m_started = false;
    bool m_headerSeen = false;
    bool m_headerOk = false;
    bool m_finished = false;
};

// Feeds the stream to the reader a megabyte at a time until the reader is
// finished; false when reading fails.
bool readDrawCsv(std::istream& in, DrawCsvReader& reader);

// The value of a period text: decimal digits alone (leading zeros allowed)
// worth 1 to 2147483647, the periods the protocol carries; none otherwise.
std::optional<std::int32_t> periodValue(std::string_view text);

// One CSV record (without the line end) for a draw, quoting where needed.
std::string drawCsvRecord(const DrawRecord& draw);

}  // namespace velmora
