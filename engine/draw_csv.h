#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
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
};

struct DrawCsvContent {
    std::vector<DrawCsvRow> rows;          // rows that were read, in file order
    std::vector<DrawCsvProblem> problems;  // rows that were rejected
    bool headerOk = false;                 // false: nothing else was read
};

inline constexpr const char* kDrawCsvHeader = "tag,period,draw_time,numbers,seed_base";

// Reads every record. A missing or wrong header is reported as a problem on
// line 1 with headerOk false. A record with the wrong number of fields, a
// period that is not a decimal number or a seed base that is not a decimal
// 32-bit integer is rejected with its line number; the others are kept.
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
};

// Reads history CSV a piece at a time, as readDrawCsv does, without copying a
// field unless its quotes must be undone: long histories are read with one
// buffer's worth of memory.
class DrawCsvReader {
public:
    using RowHandler = std::function<void(const DrawCsvRowView&)>;

    explicit DrawCsvReader(RowHandler onRow);
    ~DrawCsvReader();

    DrawCsvReader(const DrawCsvReader&) = delete;
    DrawCsvReader& operator=(const DrawCsvReader&) = delete;

    // Reads the complete records at the front of `text` and returns the bytes
    // they took; the rest must come again at the front of the next call. With
    // atEnd the text runs to the end of the file and all of it is read.
    std::size_t read(std::string_view text, bool atEnd);

    bool headerOk() const { return m_headerOk; }
    const std::vector<DrawCsvProblem>& problems() const { return m_problems; }

private:
    struct Field;

    enum class Scan { record, needMore, end };
    Scan scanRecord(std::string_view text, std::size_t& at, bool atEnd);
    bool scanPlainRecord(std::string_view text, std::size_t& at);
    void takeRecord(int line);

    RowHandler m_onRow;
    std::vector<Field> m_fields;
    std::size_t m_fieldCount = 0;
    bool m_badQuote = false;
    int m_lines = 0;  // line ends consumed, quoted ones included
    bool m_started = false;
    bool m_headerSeen = false;
    bool m_headerOk = false;
    std::vector<DrawCsvProblem> m_problems;
};

// Feeds the whole stream to the reader in large pieces; false when reading
// fails.
bool readDrawCsv(std::istream& in, DrawCsvReader& reader);

// One CSV record (without the line end) for a draw, quoting where needed.
std::string drawCsvRecord(const DrawRecord& draw);

}  // namespace velmora
