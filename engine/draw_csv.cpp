#include "engine/draw_csv.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "base/csv_field.h"

namespace velmora {
namespace {

// A period: decimal digits (leading zeros allowed) worth 1 to 2147483647,
// as the periods the server serves.
bool parsePeriod(std::string_view text, std::int32_t& value)
{
    if (text.empty()) {
        return false;
    }
    std::int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
        if (number > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
    }
    value = static_cast<std::int32_t>(number);
    return number >= 1;
}

// A field quoted in a message: long ones are cut (on a character boundary)
// so that a message stays one readable line.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kShown = 64;
    if (text.size() <= kShown) {
        return '"' + std::string(text) + '"';
    }
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) {
        --cut;
    }
    return '"' + std::string(text.substr(0, cut)) + "…\"";
}

// A decimal 32-bit integer with an optional sign, nothing else.
bool parseSeedBase(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        i = 1;
    }
    if (i == text.size()) {
        return false;
    }
    const std::int64_t limit = negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) {
            return false;
        }
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace

struct DrawCsvReader::Field {
    const char* begin = nullptr;
    std::size_t size = 0;
    bool copied = false;
    std::string copy;  // the field once its bytes stop being one run of the input

    void clear()
    {
        size = 0;
        copied = false;
        copy.clear();
    }
    bool empty() const { return copied ? copy.empty() : size == 0; }
    void setView(const char* from, const char* to)
    {
        begin = from;
        size = static_cast<std::size_t>(to - from);
        copied = false;
    }
    void add(const char* at, std::size_t count)
    {
        if (copied) {
            copy.append(at, count);
        } else if (size == 0) {
            begin = at;
            size = count;
        } else if (begin + size == at) {
            size += count;
        } else {
            copy.assign(begin, size);
            copy.append(at, count);
            copied = true;
        }
    }
    std::string_view view() const { return copied ? std::string_view(copy) : std::string_view(begin, size); }
};

namespace {

// The bytes that end a run of plain field content outside quotes.
constexpr bool isSpecial(char c)
{
    return c == ',' || c == '\n' || c == '\r' || c == '"';
}

// Bit 7 of every byte of `word` that equals c (and possibly of bytes above
// the first such byte, which the callers never look at).
constexpr std::uint64_t bytesEqual(std::uint64_t word, char c)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    const std::uint64_t v = word ^ (ones * static_cast<unsigned char>(c));
    return (v - ones) & ~v & (ones * 0x80u);
}

std::uint64_t wordAt(const char* p)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The first byte from p on that `marks` flags, eight bytes at a time, or
// end. Words may be read up to `readable` (no further than the input goes),
// so a short run at the end is one word too.
template <typename Marks, typename IsMarked>
const char* findFirst(const char* p, const char* end, const char* readable, Marks marks, IsMarked isMarked)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (; p < end && readable - p >= 8; p += 8) {
            if (const std::uint64_t found = marks(wordAt(p))) {
                return std::min(end, p + std::countr_zero(found) / 8);
            }
        }
    }
    while (p < end && !isMarked(*p)) {
        ++p;
    }
    return std::min(p, end);
}

// The end of a run of plain content outside quotes.
const char* plainEnd(const char* p, const char* end, const char* readable)
{
    return findFirst(
        p, end, readable,
        [](std::uint64_t w) {
            return bytesEqual(w, ',') | bytesEqual(w, '\n') | bytesEqual(w, '\r') | bytesEqual(w, '"');
        },
        [](char c) { return isSpecial(c); });
}

// The next quote or line end inside quotes.
const char* quotedStop(const char* p, const char* end)
{
    return findFirst(
        p, end, end, [](std::uint64_t w) { return bytesEqual(w, '"') | bytesEqual(w, '\n'); },
        [](char c) { return c == '"' || c == '\n'; });
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

DrawCsvReader::DrawCsvReader(RowHandler onRow, ProblemHandler onProblem)
    : m_onRow(std::move(onRow))
    , m_onProblem(std::move(onProblem))
{
}

DrawCsvReader::~DrawCsvReader() = default;

// One record from `at`; on a whole record `at` moves past it. A line end
// outside quotes ends the record; a "\r" before it is dropped, and so is the
// quote pair around a field ("" inside is one quote). Content after a closing
// quote, or a quote inside an unquoted field, makes the record badly quoted.
// The usual record, one line whose fields are plain or simply quoted (no
// quote inside, nothing after the closing quote) and which holds no "\r" but
// the one before its line end, read straight from the line. False, with
// nothing taken, for anything else: the full scan reads it.
bool DrawCsvReader::scanPlainRecord(std::string_view text, std::size_t& at)
{
    const char* line = text.data() + at;
    const char* const stop = text.data() + text.size();
    const auto* lineEnd = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(stop - line)));
    if (!lineEnd) {
        return false;
    }
    const char* end = lineEnd > line && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    std::size_t count = 0;
    for (const char* q = line;;) {
        if (count == m_fields.size()) {
            m_fields.emplace_back();
        }
        Field& field = m_fields[count++];
        const char* next = nullptr;
        if (q < end && *q == '"') {
            const auto* close = static_cast<const char*>(std::memchr(q + 1, '"', static_cast<std::size_t>(end - q - 1)));
            if (!close) {
                return false;
            }
            next = close + 1;
            if (next < end && *next != ',') {
                return false;
            }
            field.setView(q + 1, close);
        } else {
            next = plainEnd(q, end, stop);
            if (next < end && *next != ',') {
                return false;
            }
            field.setView(q, next);
        }
        if (next == end) {
            break;
        }
        q = next + 1;
    }
    m_fieldCount = count;
    m_badQuote = false;
    m_lines += 1;
    at = static_cast<std::size_t>(lineEnd + 1 - text.data());
    return true;
}

DrawCsvReader::Scan DrawCsvReader::scanRecord(std::string_view text, std::size_t& at, bool atEnd)
{
    const char* p = text.data();
    const std::size_t n = text.size();
    if (at >= n) {
        return atEnd ? Scan::end : Scan::needMore;
    }
    if (scanPlainRecord(text, at)) {
        return Scan::record;
    }
    std::size_t count = 0;
    auto field = [&]() -> Field& {
        if (count == m_fields.size()) {
            m_fields.emplace_back();
        }
        return m_fields[count];
    };
    field().clear();
    m_badQuote = false;
    bool quoted = false;
    bool afterQuote = false;
    int lineEnds = 0;
    std::size_t i = at;
    while (i < n) {
        if (quoted) {
            std::size_t j = static_cast<std::size_t>(quotedStop(p + i, p + n) - p);
            while (j < n && p[j] == '\n') {
                ++lineEnds;
                j = static_cast<std::size_t>(quotedStop(p + j + 1, p + n) - p);
            }
            if (j > i) {
                field().add(p + i, j - i);
            }
            if (j == n) {
                i = n;
                break;
            }
            if (j + 1 == n && !atEnd) {
                return Scan::needMore;  // a closing quote or the first of a pair
            }
            if (j + 1 < n && p[j + 1] == '"') {
                field().add(p + j, 1);
                i = j + 2;
                continue;
            }
            quoted = false;
            afterQuote = true;
            i = j + 1;
            continue;
        }
        const std::size_t j = static_cast<std::size_t>(plainEnd(p + i, p + n, p + n) - p);
        if (j > i) {
            m_badQuote = m_badQuote || afterQuote;
            field().add(p + i, j - i);
        }
        if (j == n) {
            i = n;
            break;
        }
        switch (p[j]) {
        case ',':
            ++count;
            field().clear();
            afterQuote = false;
            break;
        case '\n':
            m_lines += lineEnds + 1;
            m_fieldCount = count + 1;
            at = j + 1;
            return Scan::record;
        case '\r':
            if (j + 1 == n && !atEnd) {
                return Scan::needMore;
            }
            if (j + 1 == n || p[j + 1] != '\n') {
                field().add(p + j, 1);
            }
            break;
        default:  // a quote
            if (field().empty() && !afterQuote) {
                quoted = true;
            } else {
                m_badQuote = true;
                field().add(p + j, 1);
            }
            break;
        }
        i = j + 1;
    }
    if (!atEnd) {
        return Scan::needMore;
    }
    m_badQuote = m_badQuote || quoted;
    m_lines += lineEnds;
    m_fieldCount = count + 1;
    at = n;
    return Scan::record;
}

void DrawCsvReader::reject(int line, std::string message)
{
    m_onProblem(DrawCsvProblem {line, std::move(message), false});
}

void DrawCsvReader::stopAt(int line, std::string message)
{
    m_finished = true;
    m_onProblem(DrawCsvProblem {line, std::move(message), true});
}

void DrawCsvReader::takeHeader()
{
    m_headerSeen = true;
    static const std::string_view header[] = {"tag", "period", "draw_time", "numbers", "seed_base"};
    m_headerOk = m_fieldCount == std::size(header);
    for (std::size_t i = 0; m_headerOk && i < std::size(header); ++i) {
        m_headerOk = m_fields[i].view() == header[i];
    }
    if (!m_headerOk) {
        stopAt(1, "wrong header; expected \"" + std::string(kDrawCsvHeader) + "\"");
    }
}

void DrawCsvReader::takeRecord(int line)
{
    const std::size_t count = m_fieldCount;
    if (count == 1 && m_fields[0].empty()) {
        return;  // a blank line
    }
    if (m_badQuote) {
        reject(line, "badly quoted field");
        return;
    }
    if (count != 5) {
        reject(line, "expected 5 fields, found " + std::to_string(count));
        return;
    }
    DrawCsvRowView row;
    row.line = line;
    row.tag = m_fields[0].view();
    row.period = m_fields[1].view();
    row.drawTime = m_fields[2].view();
    row.numbers = m_fields[3].view();
    const std::string_view seedText = m_fields[4].view();
    if (!parsePeriod(row.period, row.periodValue)) {
        reject(line, "period " + quoted(row.period) + " is not a number from 1 to 2147483647");
        return;
    }
    if (!parseSeedBase(seedText, row.seedBase)) {
        reject(line, "seed base " + quoted(seedText) + " is not a 32-bit integer");
        return;
    }
    m_onRow(row);
}

// Blank lines after the header, many at a time: a file of nothing else is
// read as fast as any other.
std::size_t DrawCsvReader::skipBlankLines(std::string_view text, std::size_t at)
{
    const std::int64_t lastLine = std::numeric_limits<int>::max();
    while (at < text.size() && m_lines < lastLine) {
        if (text[at] == '\n') {
            at += 1;
        } else if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            at += 2;
        } else {
            break;
        }
        ++m_lines;
    }
    return at;
}

std::size_t DrawCsvReader::read(std::string_view text, bool atEnd)
{
    if (m_finished) {
        return text.size();
    }
    std::size_t at = 0;
    if (!m_started) {
        if (!atEnd && text.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(text)) {
            return 0;
        }
        if (text.starts_with(kByteOrderMark)) {
            at = kByteOrderMark.size();
        }
        m_started = true;
    }
    while (!m_finished) {
        if (m_headerOk) {
            at = skipBlankLines(text, at);
        }
        if (m_lines >= std::numeric_limits<int>::max()) {
            stopAt(std::numeric_limits<int>::max(), "more than 2147483647 lines; reading stopped");
            break;
        }
        const int line = static_cast<int>(m_lines + 1);
        std::size_t next = at;
        const Scan scan = scanRecord(text, next, atEnd);
        if (scan == Scan::end) {
            m_finished = true;
            if (!m_headerSeen) {
                m_headerSeen = true;
                m_onProblem(DrawCsvProblem {
                    1, "the file is empty; expected the header line \"" + std::string(kDrawCsvHeader) + "\"", true});
            }
            break;
        }
        // A record the reader would have to hold whole: refused once it
        // outgrows the limit, complete or not.
        if ((scan == Scan::needMore ? text.size() : next) - at > kMaxDrawCsvRecordBytes) {
            if (!m_headerSeen) {
                m_headerSeen = true;
                stopAt(1, "wrong header; expected \"" + std::string(kDrawCsvHeader) + "\"");
            } else {
                stopAt(line, "record longer than 4 MiB; reading stopped");
            }
            break;
        }
        if (scan == Scan::needMore) {
            return at;
        }
        at = next;
        if (!m_headerSeen) {
            takeHeader();
        } else {
            takeRecord(line);
        }
    }
    return text.size();
}

bool readDrawCsv(std::istream& in, DrawCsvReader& reader)
{
    std::string buffer(std::size_t(1) << 20, '\0');
    std::size_t filled = 0;
    while (!reader.finished()) {
        in.read(buffer.data() + filled, static_cast<std::streamsize>(buffer.size() - filled));
        filled += static_cast<std::size_t>(in.gcount());
        if (in.bad()) {
            return false;
        }
        const bool atEnd = in.eof();
        const std::size_t used = reader.read(std::string_view(buffer.data(), filled), atEnd);
        if (atEnd) {
            break;
        }
        std::memmove(buffer.data(), buffer.data() + used, filled - used);
        filled -= used;
        // A record longer than the buffer: room for more of it, up to the
        // point where the reader refuses it.
        if (filled == buffer.size()) {
            buffer.resize(buffer.size() * 2);
        }
    }
    return true;
}

DrawCsvContent readDrawCsv(std::istream& in)
{
    DrawCsvContent content;
    DrawCsvReader reader(
        [&](const DrawCsvRowView& view) {
            DrawCsvRow row;
            row.line = view.line;
            row.draw.tag = view.tag;
            row.draw.period = view.period;
            row.draw.drawTime = view.drawTime;
            row.draw.numbers = view.numbers;
            row.draw.seedBase = view.seedBase;
            content.rows.push_back(std::move(row));
        },
        [&](const DrawCsvProblem& problem) { content.problems.push_back(problem); });
    readDrawCsv(in, reader);
    content.headerOk = reader.headerOk();
    return content;
}

std::optional<std::int32_t> periodValue(std::string_view text)
{
    std::int32_t value = 0;
    return parsePeriod(text, value) ? std::optional<std::int32_t>(value) : std::nullopt;
}

std::string drawCsvRecord(const DrawRecord& draw)
{
    return csvField(draw.tag) + ',' + csvField(draw.period) + ',' + csvField(draw.drawTime) + ','
        + csvField(draw.numbers) + ',' + std::to_string(draw.seedBase);
}

}  // namespace velmora
