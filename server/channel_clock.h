#pragma once

#include <cstdint>
#include <memory>

#include "base/clock.h"

namespace velmora {

// The time sources of a call's rand number; tests replace them.
class ChannelClock {
public:
    virtual ~ChannelClock();
    // Milliseconds since some fixed start, as a 32-bit value that wraps.
    virtual std::int32_t tickCount() = 0;
    virtual LocalDateTime localNow() = 0;
};

std::unique_ptr<ChannelClock> makeSystemChannelClock();

}  // namespace velmora
