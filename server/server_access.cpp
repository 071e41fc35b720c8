/*
 * Maps the eight newest-draw fields onto the current and the coming draw; any other field count
 * gives none.
 */
#include "server/server_access.h"

#include "base/text_value.h"

namespace velmora {

std::optional<LatestDraws> newestDrawPair(const std::vector<std::string>& fields)
{
    if (fields.size() != 8) {
        return std::nullopt;
    }
    // Fields 0 to 4 fill the current draw and 5 to 7 the next, which gets no numbers and no seed
    // base.
    LatestDraws pair;
    pair.current.tag = fields[0];
    pair.current.period = fields[1];
    pair.current.drawTime = fields[2];
    pair.current.numbers = fields[3];
    pair.current.seedBase = integerValue32(fields[4]);
    pair.next.tag = fields[5];
    pair.next.period = fields[6];
    pair.next.drawTime = fields[7];
    return pair;
}

}  // namespace velmora
