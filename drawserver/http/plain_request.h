#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::drawserver {

// The length of a complete GET of the latest period at the start of bytes,
// in the plain form clients send it: the request line "GET /newphase
// HTTP/1.1", well-formed header lines with exactly one Host and none of the
// fields that frame a body or decide about the connection, and the blank
// line, all within headerLimit bytes. 0 for anything else (incomplete,
// another request, another form), which the full HTTP parser then takes.
std::size_t plainLatestPeriodRequest(std::string_view bytes, std::size_t headerLimit);

}  // namespace velmora::drawserver
