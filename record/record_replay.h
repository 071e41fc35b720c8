#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/numbers_text.h"
#include "record/long_term_record.h"

namespace velmora {

class WorkerThread;
struct DrawRecord;

// A plan as the program follows it: the catalogue's kind, registered under
// the name shown (which seeds its predictions).
struct RecordPlan {
    std::string kind;
    std::string name;

    bool operator==(const RecordPlan&) const = default;
};

// The plans followed and the periods of their windows.
struct RecordPlans {
    int periods = 3;
    std::vector<RecordPlan> plans;

    bool operator==(const RecordPlans&) const = default;
};

// A draw as the replay holds it.
struct RecordDraw {
    std::int64_t period = 0;
    NumbersText numbers;
    std::int32_t seedBase = 0;
    std::int64_t day = kUnknownDay;
};

// The plans replayed over a run of draws, as velmora-backtest replays a
// history file: boards of their own over catalogues of their own, every draw
// applied oldest first with its own seed base through the one replay loop.
// It is used on one thread at a time and shares nothing with the program's
// plans (the catalogue's random source included). Of each closed line it
// keeps only what the record needs (its window chance, its state and its
// day), so that a year of draws takes a few megabytes and a new draw costs
// little. Two threads replay half the plans each, on a board of their own,
// taking the draws a few thousand at a time while the next are read.
class RecordReplay {
public:
    explicit RecordReplay(const RecordPlans& plans);
    ~RecordReplay();
    RecordReplay(const RecordReplay&) = delete;
    RecordReplay& operator=(const RecordReplay&) = delete;

    // Takes the next draw, oldest first; a draw whose period is not after
    // the last one taken is left out. It reaches the plans at the next
    // record().
    void take(const DrawRecord& draw);

    // Applies the draws taken, then gives every plan's record.
    LongTermRecord record(RecordSpan span);

    const RecordPlans& plans() const { return m_plans; }
    // The period of the last draw taken; 0 before the first.
    std::int64_t lastPeriod() const { return m_lastPeriod; }

private:
    class Group;

    // Hands the draws taken to the groups' threads.
    void applyTaken();

    RecordPlans m_plans;
    std::vector<std::unique_ptr<Group>> m_groups;
    // The thread of each group that has plans; they go first, so that no
    // group goes while its thread works on it.
    std::vector<std::unique_ptr<WorkerThread>> m_workers;
    // Every plan registered, in the order given: its group and its place there.
    std::vector<std::pair<std::size_t, int>> m_order;
    std::vector<RecordDraw> m_taken;  // not applied yet
    std::int64_t m_lastPeriod = 0;
    std::int64_t m_lastDay = kUnknownDay;
    int m_draws = 0;
    std::string m_firstPeriod;
    std::string m_lastPeriodText;
    std::string m_firstTime;
    std::string m_lastTime;
};

}  // namespace velmora
