#pragma once

#include <vector>

#include "base/result.h"
#include "engine/draw_record.h"

namespace velmora {

class ServerAccess;

// The history as the load at start-up keeps it: the count newest draws of the
// server, newest first, exactly count records, those beyond the rows the
// server gave empty. The failure's message is the one the user is shown:
// "查询最近开奖数据失败！" and why.
Result<std::vector<DrawRecord>> loadRecentDraws(ServerAccess& server, int count);

}  // namespace velmora
