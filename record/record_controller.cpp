/*
 * Runs the record view's replays on a worker thread and hands each outcome back to the
 * user-interface thread. The view's events, drawsKept and plansChanged all go through replay().
 * replay() stamps each request with a new serial, copies the span and the current plans into a job
 * for Work::run, and posts the outcome back to finished(). finished() keeps an outcome only when
 * its serial is still the last one and the view is still open, so a later request or a closing
 * supersedes a replay under way. Work holds the source and the replay between draws, and drop()
 * frees them when the view closes.
 */
#include "record/record_controller.h"

#include <utility>

#include "engine/draw_record.h"
#include "feed/threads.h"
#include "record/record_source.h"

namespace velmora {

// What lives on the worker: the source, opened at the first replay after the
// view opens, and the replay of the span, kept for the next draw.
struct RecordController::Work {
    // Made into a source by run() only while none is held; drop() clears the source, so each
    // opening of the view makes one.
    SourceMaker makeSource;
    std::unique_ptr<RecordSource> source;
    std::unique_ptr<RecordReplay> replay;
    RecordSpan span = kDefaultRecordSpan;
    std::string fromTime;  // where the replay's span starts; empty: the first draw kept

    Result<LongTermRecord> run(RecordSpan chosen, const RecordPlans& plans, bool afresh)
    {
        if (!source) {
            // A missing maker and a maker that returns null both fail here, and the next run tries
            // again.
            source = makeSource ? makeSource() : nullptr;
            if (!source) {
                return Failure{"这次运行不保存开奖", {}};
            }
        }
        // Asked on every run, so the span's first day follows the newest draw kept.
        const Result<std::optional<std::string>> newest = source->newestDrawTime();
        if (!newest) {
            // Without a replay, the next successful run builds a fresh one rather than adding to
            // one whose reading failed.
            replay.reset();
            return newest.failure();
        }
        // The span's days end with the newest draw's day.
        std::string from;
        // A span of zero days or fewer, or a newest time with no date, leaves from empty, and the
        // read starts at the first draw kept.
        const int days = recordSpanDays(chosen);
        if (days > 0 && *newest) {
            if (const std::int64_t day = drawDay(**newest); day != kUnknownDay) {
                // Example: seven days with the newest draw on day D gives day D-6 at 00:00:00, so
                // D is the seventh day.
                from = dayText(day - (days - 1)) + " 00:00:00";
            }
        }
        // The kept replay continues only while its plans, span and first day all still match;
        // afresh forces a rebuild too.
        if (afresh || !replay || replay->plans() != plans || chosen != span || from != fromTime) {
            replay = std::make_unique<RecordReplay>(plans);
            span = chosen;
            fromTime = from;
        }
        // Only draws after the replay's last period are read, so a kept replay takes just the new
        // ones; a fresh replay's lastPeriod is 0.
        const Status read = source->readDraws(from, replay->lastPeriod(),
                                              [this](const DrawRecord& draw) { replay->take(draw); });
        if (!read) {
            replay.reset();
            return read.failure();
        }
        return replay->record(chosen);
    }

    void drop()
    {
        replay.reset();
        source.reset();
    }
};

// m_work is a shared_ptr and jobs capture it by value, so a queued job keeps Work alive on its
// own.
RecordController::RecordController(RecordView& view, std::unique_ptr<JobRunner> worker, UiThread& ui,
                                   SourceMaker makeSource, PlansInForce plans)
    : m_view(view)
    , m_ui(ui)
    , m_plans(std::move(plans))
    , m_work(std::make_shared<Work>())
    , m_worker(std::move(worker))
{
    m_work->makeSource = std::move(makeSource);
    m_view.setEvents(this);
}

RecordController::~RecordController()
{
    // Done first, so no view event reaches a controller being destroyed.
    m_view.setEvents(nullptr);
    m_worker.reset();
}

void RecordController::onRecordOpened()
{
    const bool wasOpen = m_open;
    m_open = true;
    // A view asked for again is shown its kept record at once and refreshed without a status text.
    // A first opening, or one with no record yet, announces the replay.
    if (wasOpen && m_record) {
        m_view.showRecord(*m_record);
    }
    replay(false, !wasOpen || !m_record);
}

void RecordController::onRecordClosed()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    m_record.reset();
    // The new serial makes finished() drop any replay still under way.
    ++m_lastSerial;
    // Work is touched only on the worker, so its drop is queued there behind any replay already
    // submitted.
    m_worker->submit([work = m_work] { work->drop(); });
}

void RecordController::onRecordSpanChosen(RecordSpan span)
{
    if (span == m_span) {
        return;
    }
    m_span = span;
    if (m_open) {
        replay(false, true);
    }
}

void RecordController::drawsKept(bool afresh)
{
    // The first drawsKept after a hold releases it. That replay is afresh, and it is announced
    // only while there is no record.
    const bool wasHeld = std::exchange(m_held, false);
    if (m_open) {
        replay(afresh || wasHeld, wasHeld && !m_record);
    }
}

void RecordController::plansChanged()
{
    if (m_open) {
        replay(false, true);
    }
}

void RecordController::replay(bool afresh, bool announce)
{
    // While held nothing is submitted; the next drawsKept starts the replay.
    if (m_held) {
        if (announce) {
            m_view.setStatusText("正在等待开奖存档……");
        }
        return;
    }
    const int serial = ++m_lastSerial;
    if (announce) {
        m_view.setStatusText("正在重放" + recordSpanText(m_span) + "的开奖……");
    }
    std::weak_ptr<bool> alive = m_alive;
    // The span and the plans are read now, on the user-interface thread; the worker job uses only
    // its copies and Work.
    m_worker->submit([this, work = m_work, &ui = m_ui, span = m_span, plans = m_plans(), afresh, serial, alive] {
        Result<LongTermRecord> outcome = work->run(span, plans, afresh);
        ui.post([this, alive, serial, outcome = std::move(outcome)]() mutable {
            // m_alive dies with the controller, so an outcome posted after that is dropped.
            if (alive.lock()) {
                finished(serial, std::move(outcome));
            }
        });
    });
}

void RecordController::finished(int serial, Result<LongTermRecord> outcome)
{
    // A record for a span since changed, or for a view since closed, is not
    // the one waited for.
    if (serial != m_lastSerial || !m_open) {
        return;
    }
    if (!outcome) {
        // m_record keeps the previous record; the view is shown only the failure.
        m_view.showFailure("无法读取开奖存档：" + outcome.failure().text());
        return;
    }
    m_record = std::move(*outcome);
    m_view.showRecord(*m_record);
}

}  // namespace velmora
