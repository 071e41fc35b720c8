/*
 * Maps outcomes to their Chinese labels and classifies a value by parity, or by size against the
 * fixed threshold 5.
 */
#include "engine/draw_outcome.h"

namespace velmora {

const char* drawOutcomeText(DrawOutcome outcome)
{
    switch (outcome) {
    case DrawOutcome::Odd:
        return "单";
    case DrawOutcome::Even:
        return "双";
    case DrawOutcome::Big:
        return "大";
    case DrawOutcome::Small:
        return "小";
    }
    return "";
}

DrawOutcome parityOutcome(std::int64_t value)
{
    // A negative odd value leaves remainder -1, not zero, so it still reads as 单.
    return value % 2 == 0 ? DrawOutcome::Even : DrawOutcome::Odd;
}

DrawOutcome sizeOutcome(std::int64_t value)
{
    return value > 5 ? DrawOutcome::Big : DrawOutcome::Small;
}

}  // namespace velmora
