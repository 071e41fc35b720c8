/*
 * Places draw instants on multiples of a positive interval.
 */
#include "drawserver/draws/draw_schedule.h"

namespace velmora::drawserver {

DrawSchedule::DrawSchedule(std::int64_t intervalSeconds)
    : m_interval(intervalSeconds > 0 ? intervalSeconds : 1)
{
}

std::int64_t DrawSchedule::instantAtOrBefore(std::int64_t t) const
{
    std::int64_t k = t / m_interval;
    // Rounds down for negative t; t = -1 with interval 60 gives k = -1 and -60.
    if (t % m_interval < 0) {
        --k;
    }
    return k * m_interval;
}

std::int64_t DrawSchedule::instantAfter(std::int64_t t) const
{
    return instantAtOrBefore(t) + m_interval;
}

}  // namespace velmora::drawserver
