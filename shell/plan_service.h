#pragma once

#include <string>

namespace velmora {

class PlanBox;
struct DrawRecord;
struct Plan;

// The plan side as the shell drives it: the plan board with its catalogue,
// and the plan manager that shows each plan in its own plan box.
class PlanService {
public:
    virtual ~PlanService() = default;
    // Shows the named plan in the box from now on.
    virtual void bind(PlanBox& planBox, const std::string& planName) = 0;
    // Registers a plan kind by name; false when the name is not known.
    virtual bool addPlanByName(const std::string& planName, const std::string& displayName, int periods) = 0;
    virtual void setMaxLines(int maxLines) = 0;
    // Applies a new draw to every plan and shows the plan text.
    virtual void onNewDraw(const DrawRecord& draw) = 0;
    // Clears every plan and replays the stored history with the given periods.
    virtual void rebuild(int periods) = 0;
    // The plans on the board, in board order, with their lines: how many,
    // and the one at a 1-based index.
    virtual int planCount() const = 0;
    virtual const Plan& plan(int index) const = 0;
    // Replays the stored history into a plan added since, leaving the
    // others' records as they are, and shows every plan.
    virtual void catchUp() = 0;
    // Takes the plan off the board and stops showing it.
    virtual void removePlan(const std::string& planName) = 0;
};

}  // namespace velmora
