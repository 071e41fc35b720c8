/*
 * Checks that text is exactly one strict JSON value: valid UTF-8, nothing after it but whitespace,
 * and containers nested no deeper than maxDepth. Scanner walks the text by position and reads one
 * string, number or literal at a time. isStrictJsonText drives it with a Want state and a stack of
 * open brackets, deciding before each token what may come next.
 */
#include "protocol/json_grammar.h"

#include <vector>

#include "base/hex.h"
#include "base/utf8.h"

namespace velmora {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos == m_text.size(); }
    // At the end peek gives '\0', which no test accepts, so running out reads as a mismatch.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void advance() { ++m_pos; }

    void skipWhitespace()
    {
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++m_pos;
        }
    }

    bool literal(std::string_view word)
    {
        // substr clamps at the end, so a short tail compares unequal instead of throwing.
        if (m_text.substr(m_pos, word.size()) != word) {
            return false;
        }
        m_pos += word.size();
        return true;
    }

    // '"' then characters up to the closing '"'.
    bool string()
    {
        if (peek() != '"') {
            return false;
        }
        advance();
        while (!atEnd()) {
            // Read as unsigned so bytes above 0x7F pass the control check; only raw bytes below
            // 0x20 are refused.
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            ++m_pos;
            if (c == '"') {
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (atEnd()) {
                    return false;
                }
                const char e = m_text[m_pos];
                ++m_pos;
                if (e == 'u') {
                    if (!unicodeEscape()) {
                        return false;
                    }
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            }
        }
        return false;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool number()
    {
        if (peek() == '-') {
            advance();
        }
        // A leading zero ends the integer part, so in "012" the number stops after "0" and the
        // caller fails on the "1".
        if (peek() == '0') {
            advance();
        } else if (isDigit(peek())) {
            digits();
        } else {
            return false;
        }
        // A fraction and an exponent each need at least one digit, so "1." and "1e" fail.
        if (peek() == '.') {
            advance();
            if (!isDigit(peek())) {
                return false;
            }
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            advance();
            if (peek() == '+' || peek() == '-') {
                advance();
            }
            if (!isDigit(peek())) {
                return false;
            }
            digits();
        }
        return true;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // The four hex digits of a \u escape; -1 when they are not there.
    int hexUnit()
    {
        // m_pos never passes the size, so this subtraction cannot wrap.
        if (m_text.size() - m_pos < 4) {
            return -1;
        }
        int unit = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = hexDigitValue(m_text[m_pos + std::size_t(k)]);
            if (digit < 0) {
                return -1;
            }
            unit = unit * 16 + digit;
        }
        m_pos += 4;
        return unit;
    }

    // The rest of a \u escape. A surrogate stands only in a pair, high
    // then low, so that every string read is UTF-8 and writes out again as
    // text that parses.
    bool unicodeEscape()
    {
        const int unit = hexUnit();
        // A lone low surrogate fails; any unit outside the surrogate range is accepted as it is.
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            return false;
        }
        if (unit < 0xD800 || unit > 0xDBFF) {
            return true;
        }
        if (!literal("\\u")) {
            return false;
        }
        const int low = hexUnit();
        return low >= 0xDC00 && low <= 0xDFFF;
    }

    void digits()
    {
        while (isDigit(peek())) {
            advance();
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

enum class Want { Value, ValueOrArrayEnd, Key, KeyOrObjectEnd, AfterValue };

}  // namespace

bool isStrictJsonText(std::string_view text, int maxDepth)
{
    // UTF-8 is checked once up front, so the scanner can treat the text as plain bytes.
    if (!isValidUtf8(text)) {
        return false;
    }
    Scanner in(text);
    std::vector<char> open;  // '[' or '{' of every container not yet closed
    Want want = Want::Value;
    for (;;) {
        in.skipWhitespace();
        // The top-level value is complete, so only whitespace may remain.
        if (want == Want::AfterValue && open.empty()) {
            return in.atEnd();
        }
        if (in.atEnd()) {
            return false;
        }
        const char c = in.peek();
        switch (want) {
        // A ']' straight after '[' closes an empty array; after a comma the state is Value, so
        // "[1,]" fails.
        case Want::ValueOrArrayEnd:
            if (c == ']') {
                in.advance();
                open.pop_back();
                want = Want::AfterValue;
                break;
            }
            [[fallthrough]];
        case Want::Value:
            if (c == '{' || c == '[') {
                // maxDepth counts open containers: with 1, "[1]" passes and "[[1]]" fails; with 0
                // no container is allowed.
                if (static_cast<int>(open.size()) >= maxDepth) {
                    return false;
                }
                in.advance();
                open.push_back(c);
                want = c == '{' ? Want::KeyOrObjectEnd : Want::ValueOrArrayEnd;
                break;
            }
            // The first character picks the reader; anything else must be true, false or null, so
            // "+1" fails.
            if (c == '"' ? !in.string()
                : (c == '-' || (c >= '0' && c <= '9'))
                    ? !in.number()
                    : !(in.literal("true") || in.literal("false") || in.literal("null"))) {
                return false;
            }
            want = Want::AfterValue;
            break;
        case Want::KeyOrObjectEnd:
            // '}' closes an empty object only here; after a comma the state is Key, so a trailing
            // comma fails.
            if (c == '}') {
                in.advance();
                open.pop_back();
                want = Want::AfterValue;
                break;
            }
            [[fallthrough]];
        case Want::Key:
            if (!in.string()) {
                return false;
            }
            // Whitespace may come between a key and its colon; whitespace after the colon is
            // skipped at the top of the loop.
            in.skipWhitespace();
            if (in.peek() != ':') {
                return false;
            }
            in.advance();
            want = Want::Value;
            break;
        case Want::AfterValue:
            if (c == ',') {
                // open is not empty here, since an empty stack returned above; the innermost
                // bracket decides whether a value or a key follows.
                want = open.back() == '[' ? Want::Value : Want::Key;
            } else if ((c == ']' && open.back() == '[') || (c == '}' && open.back() == '{')) {
                open.pop_back();
            } else {
                return false;
            }
            in.advance();
            break;
        }
    }
}

}  // namespace velmora
