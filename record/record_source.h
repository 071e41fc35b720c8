#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"

namespace velmora {

struct DrawRecord;

// The kept draws as the record reads them: the draw archive in the program,
// draws held in memory in tests. It is made, used and destroyed on the
// record's worker thread.
class RecordSource {
public:
    virtual ~RecordSource() = default;

    // The draw time of the newest draw kept; none when nothing is kept.
    virtual Result<std::optional<std::string>> newestDrawTime() = 0;

    // Hands the kept draws from the first whose draw time is at or after
    // fromTime (from the first of all when it is empty) on, in period order,
    // to take; those whose period is not after afterPeriod are left out.
    virtual Status readDraws(const std::string& fromTime, std::int64_t afterPeriod,
                             const std::function<void(const DrawRecord&)>& take) = 0;
};

}  // namespace velmora
