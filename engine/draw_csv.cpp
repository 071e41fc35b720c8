#include "engine/draw_csv.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace velmora {
namespace {

bool isDigits(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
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

std::string quoted(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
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

DrawCsvReader::DrawCsvReader(RowHandler onRow)
    : m_onRow(std::move(onRow))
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

void DrawCsvReader::takeRecord(int line)
{
    const std::size_t count = m_fieldCount;
    if (count == 1 && m_fields[0].empty()) {
        return;  // a blank line
    }
    if (m_badQuote) {
        m_problems.push_back({line, "badly quoted field"});
        return;
    }
    if (count != 5) {
        m_problems.push_back({line, "expected 5 fields, found " + std::to_string(count)});
        return;
    }
    DrawCsvRowView row;
    row.line = line;
    row.tag = m_fields[0].view();
    row.period = m_fields[1].view();
    row.drawTime = m_fields[2].view();
    row.numbers = m_fields[3].view();
    const std::string_view seedText = m_fields[4].view();
    if (!isDigits(row.period)) {
        m_problems.push_back({line, "period \"" + std::string(row.period) + "\" is not a number"});
        return;
    }
    if (!parseSeedBase(seedText, row.seedBase)) {
        m_problems.push_back({line, "seed base \"" + std::string(seedText) + "\" is not a 32-bit integer"});
        return;
    }
    m_onRow(row);
}

std::size_t DrawCsvReader::read(std::string_view text, bool atEnd)
{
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
    if (m_headerSeen && !m_headerOk) {
        return text.size();  // nothing after a wrong header is read
    }
    for (;;) {
        const int line = m_lines + 1;
        std::size_t next = at;
        const Scan scan = scanRecord(text, next, atEnd);
        if (scan == Scan::needMore) {
            return at;
        }
        if (scan == Scan::end) {
            if (!m_headerSeen) {
                m_headerSeen = true;
                m_problems.push_back(
                    {1, "the file is empty; expected the header line \"" + std::string(kDrawCsvHeader) + "\""});
            }
            return text.size();
        }
        at = next;
        if (!m_headerSeen) {
            m_headerSeen = true;
            static const std::string_view header[] = {"tag", "period", "draw_time", "numbers", "seed_base"};
            m_headerOk = m_fieldCount == std::size(header);
            for (std::size_t i = 0; m_headerOk && i < std::size(header); ++i) {
                m_headerOk = m_fields[i].view() == header[i];
            }
            if (!m_headerOk) {
                m_problems.push_back({1, "wrong header; expected \"" + std::string(kDrawCsvHeader) + "\""});
                return text.size();
            }
            continue;
        }
        takeRecord(line);
    }
}

bool readDrawCsv(std::istream& in, DrawCsvReader& reader)
{
    std::string buffer(std::size_t(1) << 20, '\0');
    std::size_t filled = 0;
    for (;;) {
        in.read(buffer.data() + filled, static_cast<std::streamsize>(buffer.size() - filled));
        filled += static_cast<std::size_t>(in.gcount());
        if (in.bad()) {
            return false;
        }
        const bool atEnd = in.eof();
        const std::size_t used = reader.read(std::string_view(buffer.data(), filled), atEnd);
        if (atEnd) {
            return true;
        }
        buffer.erase(0, used);
        filled -= used;
        // A record longer than the buffer: make room for the rest of it.
        buffer.resize(std::max(buffer.size() + used, filled * 2));
    }
}

DrawCsvContent readDrawCsv(std::istream& in)
{
    DrawCsvContent content;
    DrawCsvReader reader([&](const DrawCsvRowView& view) {
        DrawCsvRow row;
        row.line = view.line;
        row.draw.tag = view.tag;
        row.draw.period = view.period;
        row.draw.drawTime = view.drawTime;
        row.draw.numbers = view.numbers;
        row.draw.seedBase = view.seedBase;
        content.rows.push_back(std::move(row));
    });
    readDrawCsv(in, reader);
    content.problems = reader.problems();
    content.headerOk = reader.headerOk();
    return content;
}

std::string drawCsvRecord(const DrawRecord& draw)
{
    return quoted(draw.tag) + ',' + quoted(draw.period) + ',' + quoted(draw.drawTime) + ',' + quoted(draw.numbers)
        + ',' + std::to_string(draw.seedBase);
}

}  // namespace velmora
