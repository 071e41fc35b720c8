#include "engine/trend/trend_draw.h"

#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "engine/pick_numbers.h"

namespace velmora {

bool readTrendDraw(const DrawRecord& draw, TrendDraw& out)
{
    DrawNumbers numbers;
    if (!splitDrawNumbers(draw.numbers, numbers)) {
        return false;
    }
    out.period = draw.period;
    out.drawTime = draw.drawTime;
    for (int p = 1; p <= kPositionCount; ++p) {
        const auto i = static_cast<std::size_t>(p - 1);
        const std::int64_t value = positionNumber(numbers, p).value_or(0);
        out.cars[i] = value >= 1 && value <= kCarCount ? static_cast<int>(value) : 0;
        out.parity[i] = parityOutcome(value);
        out.size[i] = sizeOutcome(value);
    }
    const std::int64_t sum = runSum(numbers, 1, 2).value_or(0);
    out.sumParity = parityOutcome(sum);
    out.sumSize = sizeOutcome(sum);
    return true;
}

std::string positionName(int position)
{
    static const char* const kNames[kPositionCount] = {
        "冠军", "亚军", "季军", "第四名", "第五名", "第六名", "第七名", "第八名", "第九名", "第十名"};
    if (position < 1 || position > kPositionCount) {
        return {};
    }
    return kNames[position - 1];
}

}  // namespace velmora
