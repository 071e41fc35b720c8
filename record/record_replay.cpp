#include "record/record_replay.h"

#include <algorithm>
#include <optional>
#include <span>
#include <future>
#include <unordered_map>

#include "base/text_value.h"
#include "board/plan.h"
#include "board/plan_board.h"
#include "board/plan_replay.h"
#include "engine/draw_record.h"
#include "engine/message_sink.h"
#include "engine/plan_catalogue.h"
#include "feed/worker_thread.h"

namespace velmora {

namespace {

// The plans come from names the program already registered; the catalogue
// has nothing to say about them that the program has not said.
class QuietSink : public MessageSink {
public:
    void showMessage(const std::string&) override {}
};

// A board keeps this many lines of a plan, the newest; the lines closed
// meanwhile are noted after every piece of at most kPieceDraws draws. A draw
// closes at most two lines of a plan (one its window passed, one it
// verified), so no line goes before it is noted. Few lines kept stay in the
// processor's cache: dropping the oldest costs nothing.
constexpr int kKeptLines = 160;
constexpr std::size_t kPieceDraws = 64;
// Most kinds repeat a few predictions; 前2名5*5注 has tens of thousands,
// whose chances are worked out each time rather than kept.
constexpr std::size_t kKeptChances = 256;
// Draws go to the boards this many at a time, while the next are read.
constexpr std::size_t kBatchDraws = 4096;
constexpr std::size_t kGroups = 2;

// What is kept of one plan's closed lines, oldest first.
struct ClosedLines {
    std::vector<double> chances;
    std::vector<LineState> states;
    std::vector<std::int64_t> days;         // of the draw that closed each
    std::optional<std::int64_t> lastStart;  // start period of the last one
    std::unordered_map<std::string, double> chanceOf;  // window chance by prediction
};

}  // namespace

// Some of the plans on a board of their own.
class RecordReplay::Group {
public:
    Group() : m_catalogue(m_sink), m_board(m_catalogue) { m_board.setMaxLines(kKeptLines); }

    // The place of the plan on this board, or none when the catalogue has no
    // such plan.
    std::optional<int> add(const RecordPlan& plan, int periods)
    {
        if (!m_board.addPlanByName(plan.kind, plan.name, periods)) {
            return std::nullopt;
        }
        m_closed.emplace_back();
        return m_board.planCount() - 1;
    }

    bool empty() const { return m_closed.empty(); }

    // A day's draws at a time, so that each line closed meanwhile is known
    // to close on that day.
    void apply(std::span<const RecordDraw> taken)
    {
        for (std::size_t start = 0; start < taken.size();) {
            std::size_t end = start + 1;
            while (end < taken.size() && end - start < kPieceDraws && taken[end].day == taken[start].day) {
                ++end;
            }
            replayDraws(m_board, taken.subspan(start, end - start));
            noteClosedLines(taken[start].day);
            start = end;
        }
    }

    PlanRecord planRecord(int index) const;

private:
    void noteClosedLines(std::int64_t day);

    QuietSink m_sink;
    PlanCatalogue m_catalogue;
    PlanBoard m_board;
    std::vector<ClosedLines> m_closed;  // of every plan on the board
};

void RecordReplay::Group::noteClosedLines(std::int64_t day)
{
    for (std::size_t i = 0; i < m_closed.size(); ++i) {
        const Plan& plan = m_board.plan(static_cast<int>(i) + 1);
        ClosedLines& closed = m_closed[i];
        // The lines after the last one noted; windows start later and later.
        std::size_t first = plan.lines.size();
        while (first > 0 && (!closed.lastStart || plan.lines[first - 1].startPeriod > *closed.lastStart)) {
            --first;
        }
        for (std::size_t k = first; k < plan.lines.size(); ++k) {
            const PlanLine& line = plan.lines[k];
            if (line.state == LineState::waiting) {
                break;  // the open line, the newest
            }
            double chance = 0.0;
            if (const auto known = closed.chanceOf.find(line.prediction); known != closed.chanceOf.end()) {
                chance = known->second;
            } else {
                chance = lineWindowChance(plan, line.prediction);
                if (closed.chanceOf.size() < kKeptChances) {
                    closed.chanceOf.emplace(line.prediction, chance);
                }
            }
            closed.chances.push_back(chance);
            closed.states.push_back(line.state);
            closed.days.push_back(day);
            closed.lastStart = line.startPeriod;
        }
    }
}

PlanRecord RecordReplay::Group::planRecord(int index) const
{
    const Plan& plan = m_board.plan(index + 1);
    const ClosedLines& closed = m_closed[static_cast<std::size_t>(index)];
    PlanRecord record;
    record.name = plan.name;
    record.figures = chanceFigures(plan.periods, closed.chances, closed.states);

    const int count = static_cast<int>(closed.states.size());
    const int step = std::max(1, (count + kMaxCurvePoints - 1) / kMaxCurvePoints);
    int hits = 0;
    double chanceSum = 0.0;
    for (int k = 0; k < count; ++k) {
        const double chance = closed.chances[static_cast<std::size_t>(k)];
        const bool hit = closed.states[static_cast<std::size_t>(k)] == LineState::hit;
        const int lines = k + 1;
        hits += hit ? 1 : 0;
        chanceSum += chance;
        if (lines % step == 0 || lines == count) {
            const double chanceRate = chanceSum / lines;
            record.curve.push_back({lines, static_cast<double>(hits) / lines, chanceRate, chanceBand(chanceRate, lines)});
        }
        const std::int64_t day = closed.days[static_cast<std::size_t>(k)];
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
    return record;
}

RecordReplay::RecordReplay(const RecordPlans& plans) : m_plans(plans)
{
    for (std::size_t g = 0; g < kGroups; ++g) {
        m_groups.push_back(std::make_unique<Group>());
    }
    for (const RecordPlan& plan : m_plans.plans) {
        const std::size_t g = m_order.size() % kGroups;
        if (const std::optional<int> index = m_groups[g]->add(plan, m_plans.periods)) {
            m_order.emplace_back(g, *index);
        }
    }
    for (const auto& group : m_groups) {
        m_workers.push_back(group->empty() ? nullptr : std::make_unique<WorkerThread>());
    }
    m_taken.reserve(kBatchDraws);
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
    if (m_taken.size() >= kBatchDraws) {
        applyTaken();
    }
}

void RecordReplay::applyTaken()
{
    if (m_taken.empty()) {
        return;
    }
    auto batch = std::make_shared<const std::vector<RecordDraw>>(std::move(m_taken));
    m_taken = {};
    m_taken.reserve(kBatchDraws);
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        if (m_workers[g]) {
            m_workers[g]->submit([group = m_groups[g].get(), batch] { group->apply(*batch); });
        }
    }
}

LongTermRecord RecordReplay::record(RecordSpan span)
{
    LongTermRecord record;
    record.span = span;
    record.periods = m_plans.periods;
    record.draws = m_draws;
    record.firstPeriod = m_firstPeriod;
    record.lastPeriod = m_lastPeriodText;
    record.firstTime = m_firstTime;
    record.lastTime = m_lastTime;

    // Each group's thread applies the last draws and works out its plans'
    // records.
    applyTaken();
    std::vector<std::promise<std::vector<PlanRecord>>> promised(m_groups.size());
    std::vector<std::future<std::vector<PlanRecord>>> promises;
    std::vector<std::vector<PlanRecord>> records(m_groups.size());
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        promises.push_back(promised[g].get_future());
        if (!m_workers[g]) {
            continue;
        }
        m_workers[g]->submit([this, g, &promised] {
            std::vector<PlanRecord> own;
            for (const auto& [inGroup, index] : m_order) {
                if (inGroup == g) {
                    own.push_back(m_groups[g]->planRecord(index));
                }
            }
            promised[g].set_value(std::move(own));
        });
    }
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        if (m_workers[g]) {
            records[g] = promises[g].get();
        }
    }

    std::vector<std::size_t> next(m_groups.size(), 0);
    for (const auto& [g, index] : m_order) {
        record.plans.push_back(std::move(records[g][next[g]++]));
    }
    return record;
}

}  // namespace velmora
