/*
 * Writes log lines to standard error, each prefixed with the local time and the program name. It
 * also renders any bytes as printable text for log messages.
 */
#include "drawserver/log_sink.h"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "base/clock.h"
#include "drawserver/draws/local_time.h"

namespace velmora::drawserver {

void StderrLog::write(std::string_view line)
{
    std::string text = localTimeText(systemClock().unixNowSeconds());
    text += " velmora-server: ";
    text += line;
    text += '\n';
    // The line is built before the lock is taken, so only the write is serialized. This keeps
    // lines from one StderrLog from interleaving between threads.
    const std::lock_guard lock(m_mutex);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(2, text.data() + done, text.size() - done);
        // After an error or a zero-length write, the rest of the line is dropped without notice.
        if (n <= 0) {
            break;
        }
        done += std::size_t(n);
    }
}

std::string printable(std::string_view text, std::size_t limit)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At most `limit` input bytes are shown. The "..." is added only when more bytes follow.
        if (i == limit) {
            out += "...";
            break;
        }
        const auto b = std::uint8_t(text[i]);
        // Control bytes, bytes from 0x7F up and the backslash become \x and two hex digits, so
        // "a\n" prints as "a\x0a". Escaping the backslash keeps every \x in the output
        // unambiguous.
        if (b < 0x20 || b >= 0x7F || b == '\\') {
            out += "\\x";
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 0x0F]);
        } else {
            out.push_back(char(b));
        }
    }
    return out;
}

}  // namespace velmora::drawserver
