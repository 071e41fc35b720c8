/*
 * Recognizes one plain request without the full HTTP parser: the exact GET request line for the
 * latest-period path, then header lines read one CRLF at a time. Each header name must be all
 * token characters and each value free of control bytes. Fields that frame a body or steer the
 * connection are refused, and Host lines are counted. The result is the byte length up to and
 * including the blank line, or 0 so the caller falls back to the full parser.
 */
#include "drawserver/http/plain_request.h"

#include "base/ascii_case.h"
#include "drawserver/http/request_handler.h"

namespace velmora::drawserver {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The letters, digits and the listed punctuation; anything else in a header name makes the request
// not plain.
bool isTokenChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
}

// Any byte but the control characters (tab allowed) and DEL.
bool isValueChar(unsigned char c)
{
    return (c >= 0x20 || c == '\t') && c != 0x7f;
}

bool takes(std::string_view& bytes, std::string_view part)
{
    // A prefix longer than what remains compares unequal, so a request cut short inside the
    // request line returns 0.
    if (bytes.substr(0, part.size()) != part) {
        return false;
    }
    bytes.remove_prefix(part.size());
    return true;
}

}  // namespace

std::size_t plainLatestPeriodRequest(std::string_view bytes, std::size_t headerLimit)
{
    std::string_view rest = bytes;
    if (!takes(rest, "GET ") || !takes(rest, kLatestPeriodPath) || !takes(rest, " HTTP/1.1\r\n")) {
        return 0;
    }
    int hosts = 0;
    for (;;) {
        const std::size_t end = rest.find(kLineEnd);
        // Bytes used so far, counting this line and its CRLF. For example, a 27-byte request line
        // and a header ending 10 bytes further give 27 + 10 + 2 = 39. A request of exactly
        // headerLimit bytes is refused, because the test is >=.
        const std::size_t used = bytes.size() - rest.size() + end + kLineEnd.size();
        if (end == std::string_view::npos || used >= headerLimit) {
            return 0;
        }
        if (end == 0) {
            // The blank line ends the header. A missing Host or a repeated one returns 0.
            return hosts == 1 ? used : 0;
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + kLineEnd.size());

        const std::size_t colon = line.find(':');
        // A colon in first place means an empty name.
        if (colon == 0 || colon == std::string_view::npos) {
            return 0;
        }
        const std::string_view name = line.substr(0, colon);
        for (char c : name) {
            if (!isTokenChar(static_cast<unsigned char>(c))) {
                return 0;
            }
        }
        for (char c : line.substr(colon + 1)) {
            if (!isValueChar(static_cast<unsigned char>(c))) {
                return 0;
            }
        }
        // These fields would change how a body is framed or how the connection is kept, so such
        // requests go to the full parser. The names are compared without regard to case.
        for (std::string_view framing :
             {"Content-Length", "Transfer-Encoding", "Connection", "Proxy-Connection", "Upgrade"}) {
            if (equalIgnoringAsciiCase(name, framing)) {
                return 0;
            }
        }
        if (equalIgnoringAsciiCase(name, "Host")) {
            ++hosts;
        }
    }
}

}  // namespace velmora::drawserver
