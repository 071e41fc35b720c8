#include "record/record_replay.h"

#include <algorithm>
#include <span>

#include "base/text_value.h"
#include "board/plan.h"
#include "board/plan_board.h"
#include "board/plan_replay.h"
#include "engine/draw_record.h"
#include "engine/message_sink.h"
#include "engine/plan_catalogue.h"

namespace velmora {

namespace {

// The plans come from names the program already registered; the catalogue
// has nothing to say about them that the program has not said.
class QuietSink : public MessageSink {
public:
    void showMessage(const std::string&) override {}
};

}  // namespace

RecordReplay::RecordReplay(const RecordPlans& plans)
    : m_plans(plans)
    , m_sink(std::make_unique<QuietSink>())
    , m_catalogue(std::make_unique<PlanCatalogue>(*m_sink))
    , m_board(std::make_unique<PlanBoard>(*m_catalogue))
{
    for (const RecordPlan& plan : m_plans.plans) {
        m_board->addPlanByName(plan.kind, plan.name, m_plans.periods);
    }
    m_closingDays.resize(static_cast<std::size_t>(m_board->planCount()));
}

RecordReplay::~RecordReplay() = default;

void RecordReplay::take(const DrawRecord& draw)
{
    const std::int64_t period = integerValue(draw.period);
    if (period <= m_lastPeriod) {
        return;
    }
    // A draw whose time is no date counts on the day of the draw before it.
    const std::int64_t day = drawDay(draw.drawTime);
    if (day != kUnknownDay) {
        m_lastDay = day;
    }
    m_taken.push_back(RecordDraw{period, NumbersText(draw.numbers), draw.seedBase, m_lastDay});
    m_lastPeriod = period;
    if (m_draws++ == 0) {
        m_firstPeriod = draw.period;
        m_firstTime = draw.drawTime;
    }
    m_lastPeriodText = draw.period;
    m_lastTime = draw.drawTime;
}

void RecordReplay::applyTaken()
{
    // A day's draws at a time, so that each line closed meanwhile is known to
    // close on that day.
    const std::span<const RecordDraw> taken(m_taken);
    for (std::size_t start = 0; start < taken.size();) {
        std::size_t end = start + 1;
        while (end < taken.size() && taken[end].day == taken[start].day) {
            ++end;
        }
        replayDraws(*m_board, taken.subspan(start, end - start));
        noteClosedLines(taken[start].day);
        start = end;
    }
    m_taken.clear();
}

void RecordReplay::noteClosedLines(std::int64_t day)
{
    for (std::size_t i = 0; i < m_closingDays.size(); ++i) {
        const Plan& plan = m_board->plan(static_cast<int>(i) + 1);
        // Only the newest line can still be open.
        std::size_t closed = plan.lines.size();
        if (!plan.lines.empty() && plan.lines.back().state == LineState::waiting) {
            --closed;
        }
        std::vector<std::int64_t>& days = m_closingDays[i];
        days.insert(days.end(), closed - days.size(), day);
    }
}

LongTermRecord RecordReplay::record(RecordSpan span)
{
    applyTaken();
    LongTermRecord record;
    record.span = span;
    record.periods = m_plans.periods;
    record.draws = m_draws;
    record.firstPeriod = m_firstPeriod;
    record.lastPeriod = m_lastPeriodText;
    record.firstTime = m_firstTime;
    record.lastTime = m_lastTime;
    for (int i = 0; i < m_board->planCount(); ++i) {
        record.plans.push_back(planRecord(i));
    }
    return record;
}

PlanRecord RecordReplay::planRecord(int index) const
{
    const Plan& plan = m_board->plan(index + 1);
    const std::vector<std::int64_t>& closingDays = m_closingDays[static_cast<std::size_t>(index)];
    PlanRecord record;
    record.name = plan.name;
    record.figures = chanceFigures(plan);

    const int closed = record.figures.closed;
    const int step = std::max(1, (closed + kMaxCurvePoints - 1) / kMaxCurvePoints);
    int lines = 0;
    int hits = 0;
    double chanceSum = 0.0;
    for (std::size_t k = 0; k < plan.lines.size(); ++k) {
        const PlanLine& line = plan.lines[k];
        if (line.state == LineState::waiting) {
            continue;
        }
        const double chance = record.figures.lineChances[k];
        const bool hit = line.state == LineState::hit;
        ++lines;
        hits += hit ? 1 : 0;
        chanceSum += chance;
        if (lines % step == 0 || lines == closed) {
            const double chanceRate = chanceSum / lines;
            record.curve.push_back({lines, static_cast<double>(hits) / lines, chanceRate, chanceBand(chanceRate, lines)});
        }
        const std::int64_t day = closingDays[static_cast<std::size_t>(lines - 1)];
        if (record.days.empty() || record.days.back().day != day) {
            record.days.push_back(RecordDay{day});
        }
        RecordDay& entry = record.days.back();
        ++entry.lines;
        entry.hits += hit ? 1 : 0;
        entry.chanceSum += chance;
    }
    // Draw times that go back somewhere bring a day round again.
    const auto earlier = [](const RecordDay& a, const RecordDay& b) { return a.day < b.day; };
    if (!std::is_sorted(record.days.begin(), record.days.end(), earlier)) {
        std::stable_sort(record.days.begin(), record.days.end(), earlier);
        std::vector<RecordDay> merged;
        for (const RecordDay& day : record.days) {
            if (!merged.empty() && merged.back().day == day.day) {
                merged.back().lines += day.lines;
                merged.back().hits += day.hits;
                merged.back().chanceSum += day.chanceSum;
            } else {
                merged.push_back(day);
            }
        }
        record.days = std::move(merged);
    }
    record.figures.lineChances.clear();
    record.figures.lineChances.shrink_to_fit();
    return record;
}

}  // namespace velmora
