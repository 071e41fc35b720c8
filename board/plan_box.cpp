#include "board/plan_box.h"

namespace velmora {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The start of the last line end that lies wholly before `limit` and not
// before `floor`; npos when there is none.
std::size_t lineEndBefore(std::string_view text, std::size_t limit, std::size_t floor)
{
    if (limit < floor + kLineEnd.size()) {
        return std::string_view::npos;
    }
    const std::size_t end = text.rfind(kLineEnd, limit - kLineEnd.size());
    return end != std::string_view::npos && end >= floor ? end : std::string_view::npos;
}

}  // namespace

std::optional<PlanTextCut> findPlanTextCut(std::string_view text, const PlanTextChange& change)
{
    PlanTextCut cut;
    for (std::size_t dropped = 0; dropped < change.droppedLines; ++dropped) {
        const std::size_t end = text.find(kLineEnd, cut.droppedBytes);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        cut.droppedBytes = end + kLineEnd.size();
    }
    // Walk back over the lines replaced, each starting after the line end
    // before it (the first line left after the dropped ones at the top).
    cut.replacedFrom = text.size();
    for (std::size_t taken = 0; taken < change.replacedLines; ++taken) {
        std::size_t limit = text.size();
        if (taken > 0) {
            if (cut.replacedFrom == cut.droppedBytes) {
                return std::nullopt;
            }
            limit = cut.replacedFrom - kLineEnd.size();
        }
        const std::size_t end = lineEndBefore(text, limit, cut.droppedBytes);
        cut.replacedFrom = end == std::string_view::npos ? cut.droppedBytes : end + kLineEnd.size();
    }
    return cut;
}

bool applyPlanTextChange(std::string& text, const PlanTextChange& change)
{
    const std::optional<PlanTextCut> cut = findPlanTextCut(text, change);
    if (!cut) {
        return false;
    }
    text.replace(cut->replacedFrom, std::string::npos, change.text);
    text.erase(0, cut->droppedBytes);
    return true;
}

}  // namespace velmora
