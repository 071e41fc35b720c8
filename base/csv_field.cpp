/*
 * Quotes a CSV field only when it holds a comma, quote, CR or LF, doubling each inner quote: a"b
 * becomes "a""b" in outer quotes.
 */
#include "base/csv_field.h"

namespace velmora {

std::string csvField(std::string_view text)
{
    std::string out;
    appendCsvField(out, text);
    return out;
}

void appendCsvField(std::string& out, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

}  // namespace velmora
