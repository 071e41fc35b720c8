/*
 * Loads the count newest draws from the server and pads the list with default records, or cuts it,
 * to exactly count; a negative count gives none.
 */
#include "server/draw_history_load.h"

#include <algorithm>

#include "server/server_access.h"

namespace velmora {

Result<std::vector<DrawRecord>> loadRecentDraws(ServerAccess& server, int count)
{
    count = std::max(count, 0);
    Result<std::vector<DrawRecord>> draws = server.loadRecentDraws(count);
    if (draws) {
        draws->resize(std::size_t(count));
    }
    return draws;
}

}  // namespace velmora
