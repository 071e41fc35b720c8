#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/plan.h"
#include "engine/draw_record.h"

namespace velmora {

class MessageSink;
class PlanBoard;
class PlanBox;
class PlanCatalogue;
class PlanManager;

// Draws the program loads at start and replays into the plans.
inline constexpr int kHistoryCount = 50;

// What one poll brought, as the session takes it.
struct DrawBatch {
    // The draw the clock has just taken.
    DrawRecord newest;
    // Draws skipped between the history's newest and `newest`, oldest first.
    std::vector<DrawRecord> skipped;
    // When the skipped draws could not all be had: the server's newest
    // draws, newest first, to rebuild the plans from.
    std::optional<std::vector<DrawRecord>> replacement;
};

// A plan line that a batch closed, hit or missed, with what its text needs.
struct ClosedLine {
    std::string planName;
    LineForm lineForm = LineForm::bracket;
    int periods = 0;
    PlanLine line;
};

// A plan taken off, as it stood, to be put back.
struct RemovedPlan {
    Plan plan;
    // The session's rebuilds when it was taken off.
    int rebuilds = 0;
};

// What a batch changed.
struct SessionChange {
    // The draws that went into the history, oldest first.
    std::vector<DrawRecord> added;
    // The plans were rebuilt from the history instead of extended.
    bool rebuilt = false;
    // Lines that closed, plan by plan, oldest first; none after a rebuild
    // (the record was replaced, not extended).
    std::vector<ClosedLine> closedLines;
};

// One running session of draws: the draw history (newest first), the
// periods of every prediction window and the plans followed, each shown in
// its own plan box. It takes the draws of the start-up and of each poll as
// values and says what changed; every draw goes into the history and the
// plans once and in period order, and the plans always hold the record a
// rebuild over the same draws gives.
class DrawSession {
public:
    // messages: where the catalogue reports a name it cannot compile.
    explicit DrawSession(MessageSink& messages, int periods = 3);
    ~DrawSession();
    DrawSession(const DrawSession&) = delete;
    DrawSession& operator=(const DrawSession&) = delete;

    int periods() const { return m_periods; }
    // Gives every plan the periods and rebuilds them when the session has
    // started; false when the periods were already those.
    bool setPeriods(int periods);

    // Follows a plan: the catalogue's plan `kind` registered as `name`, shown
    // in box from now on (the box must outlive the plan). Once the session
    // has started, the plan catches up with the history's newest draws.
    // False, with nothing registered, when the catalogue has no such plan;
    // the box is bound all the same and stays empty.
    bool addPlan(const std::string& kind, const std::string& name, PlanBox& box);
    // Stops following the plan; its box is not touched again. The plan as it
    // stood, lines and all, is given back so that it can be restored; none
    // when it was not followed.
    std::optional<RemovedPlan> removePlan(const std::string& name);
    // Follows a removed plan again at the 0-based place of the plans (tabs
    // and board alike), shown in box: it keeps its record and takes the
    // draws that came meanwhile. When the plans were rebuilt meanwhile, they
    // are rebuilt again with it, so that every plan stays the record a
    // rebuild gives.
    void restorePlan(RemovedPlan removed, int index, PlanBox& box);
    // The plans followed, in the order they were added.
    const std::vector<std::string>& planNames() const { return m_planNames; }
    bool follows(const std::string& name) const;

    // The start-up's draws, newest first: the history, replayed into every
    // plan.
    void start(std::vector<DrawRecord> newestFirst);
    bool started() const { return m_started; }

    // Takes a poll's draws: the skipped ones oldest first, then the newest,
    // each only when newer than the history's newest. With a replacement the
    // draws newer than the history are added and every plan is rebuilt.
    SessionChange take(const DrawBatch& batch);

    // Clears every plan and replays the newest draws of the history.
    void rebuild();

    const std::vector<DrawRecord>& history() const { return m_history; }
    // The plans with their lines, in board order.
    int planCount() const;
    const Plan& plan(int index) const;  // 1-based
    const Plan* planByName(const std::string& name) const;

private:
    struct OpenMark {
        std::string name;
        std::size_t lineCount = 0;
        std::optional<PlanLine> open;
    };

    void rebuildPlans();
    bool newerThanHistory(const DrawRecord& draw) const;
    void addToHistory(const DrawRecord& draw, SessionChange& change);
    std::vector<OpenMark> openMarks() const;
    std::vector<ClosedLine> closedSince(const std::vector<OpenMark>& marks) const;

    std::unique_ptr<PlanCatalogue> m_catalogue;
    std::unique_ptr<PlanBoard> m_board;
    std::vector<DrawRecord> m_history;
    std::unique_ptr<PlanManager> m_manager;
    std::vector<std::string> m_planNames;
    int m_periods;
    bool m_started = false;
    int m_rebuilds = 0;
};

}  // namespace velmora
