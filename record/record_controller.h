#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/result.h"
#include "record/long_term_record.h"
#include "record/record_replay.h"
#include "record/record_view.h"

namespace velmora {

class JobRunner;
class RecordSource;
class UiThread;

// The span the record view opens with.
inline constexpr RecordSpan kDefaultRecordSpan = RecordSpan::lastMonth;

// Drives the record view: while it is open, every plan followed is replayed
// over the kept draws of the chosen span on a worker of its own, which hands
// the record back to the user-interface thread as a value. The worker keeps
// its replay between draws, so a new draw only adds itself, and replays
// afresh when the span, the plans or their periods changed, or when the first
// day of a 7- or 30-day span moved on. Closing the view drops the replay.
class RecordController : public RecordViewEvents {
public:
    // Called on the worker, once for each opening of the view.
    using SourceMaker = std::function<std::unique_ptr<RecordSource>()>;
    // The plans followed now, read on the user-interface thread.
    using PlansInForce = std::function<RecordPlans()>;

    RecordController(RecordView& view, std::unique_ptr<JobRunner> worker, UiThread& ui, SourceMaker makeSource,
                     PlansInForce plans);
    // Waits for the replay under way, if any; its record is dropped.
    ~RecordController() override;
    RecordController(const RecordController&) = delete;
    RecordController& operator=(const RecordController&) = delete;

    void onRecordOpened() override;
    void onRecordClosed() override;
    void onRecordSpanChosen(RecordSpan span) override;

    // Draws were kept: an open view takes those after the ones it holds. With
    // afresh (the draws kept may lie anywhere, as when a hole was filled) it
    // replays its whole span again.
    void drawsKept(bool afresh);
    // Reads nothing until the next drawsKept: the program's own archive is
    // made and filled by its first keeping, which a reader must not meet
    // half done.
    void holdUntilDrawsKept() { m_held = true; }
    // The plans followed or their periods changed.
    void plansChanged();

    bool isOpen() const { return m_open; }
    RecordSpan span() const { return m_span; }
    // The record shown last, while the view is open.
    const std::optional<LongTermRecord>& record() const { return m_record; }

private:
    struct Work;

    void replay(bool afresh, bool announce);
    void finished(int serial, Result<LongTermRecord> outcome);

    RecordView& m_view;
    UiThread& m_ui;
    PlansInForce m_plans;
    std::shared_ptr<Work> m_work;  // touched by the worker's jobs only
    std::unique_ptr<JobRunner> m_worker;
    RecordSpan m_span = kDefaultRecordSpan;
    bool m_open = false;
    bool m_held = false;
    int m_lastSerial = 0;  // the replay whose record counts
    std::optional<LongTermRecord> m_record;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace velmora
