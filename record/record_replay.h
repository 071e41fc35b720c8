#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/numbers_text.h"
#include "record/long_term_record.h"

namespace velmora {

class MessageSink;
class PlanBoard;
class PlanCatalogue;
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
// history file: a board of its own over the catalogue, every draw applied
// oldest first with its own seed base through the one replay loop. It is
// used on one thread at a time and shares nothing with the program's plans
// (the catalogue's random source included).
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
    void applyTaken();
    void noteClosedLines(std::int64_t day);
    PlanRecord planRecord(int index) const;

    RecordPlans m_plans;
    std::unique_ptr<MessageSink> m_sink;
    std::unique_ptr<PlanCatalogue> m_catalogue;
    std::unique_ptr<PlanBoard> m_board;
    std::vector<RecordDraw> m_taken;  // not applied yet
    // For every plan on the board, the day of the draw that closed each of
    // its closed lines, in line order.
    std::vector<std::vector<std::int64_t>> m_closingDays;
    std::int64_t m_lastPeriod = 0;
    std::int64_t m_lastDay = kUnknownDay;
    int m_draws = 0;
    std::string m_firstPeriod;
    std::string m_lastPeriodText;
    std::string m_firstTime;
    std::string m_lastTime;
};

}  // namespace velmora
