#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "engine/draw_record.h"
#include "protocol/app_info.h"

namespace velmora {

// The server calls the program makes, each returning its answer or why there
// is none. ServerClient carries them out over HTTP; tests answer them
// directly. Every call but cancelAll() comes from the draw feed's worker.
class ServerAccess {
public:
    virtual ~ServerAccess() = default;

    // "init" at url, then the data channel is bound to the answer's drawurl.
    // The failure's message is the text the user is shown.
    virtual Result<AppInfo> connect(const std::string& url, std::int32_t softwareNumber) = 0;

    // GET of the latest-period address: the body up to its first zero byte;
    // a failure ("最新期号获取失败!") when there is none or it is empty.
    virtual Result<std::string> queryLatestPeriod() = 0;

    // "newestdraw": the completed draw and the coming one. A failure when the
    // answer does not have exactly the eight fields of the pair.
    virtual Result<LatestDraws> queryNewestDraw() = 0;

    // "select_draw": the count newest draws, newest first; a short answer
    // gives fewer. The failure's message is the one the history load shows
    // ("查询最近开奖数据失败！" and why).
    virtual Result<std::vector<DrawRecord>> loadRecentDraws(int count) = 0;

    // Ends the request under way at once and fails every later one. The one
    // call that may come from another thread.
    virtual void cancelAll() = 0;
};

// The fields of a newest-draw answer as the pair; none unless there are
// exactly eight (the seed base is the integer value of the fifth).
std::optional<LatestDraws> newestDrawPair(const std::vector<std::string>& fields);

}  // namespace velmora
