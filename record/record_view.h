#pragma once

#include <string>

#include "record/long_term_record.h"

namespace velmora {

// What the record view reports to the logic.
class RecordViewEvents {
public:
    virtual ~RecordViewEvents() = default;
    // The view was opened (or asked for again): it wants the record.
    virtual void onRecordOpened() = 0;
    virtual void onRecordClosed() = 0;
    // The draws to take the record over: 7 days, 30 days or all.
    virtual void onRecordSpanChosen(RecordSpan span) = 0;
};

// The long-term record as the logic sees it: the window's figures, plots and
// day table, or the console's figures.
class RecordView {
public:
    virtual ~RecordView() = default;
    // Where the view's events go; nullptr drops them.
    virtual void setEvents(RecordViewEvents* events) = 0;
    // What is under way: the replay of a span.
    virtual void setStatusText(const std::string& text) = 0;
    // The record to show now, with the draws it was taken over
    // (recordRangeText); the view copies what it needs.
    virtual void showRecord(const LongTermRecord& record) = 0;
    // Why there is no record: the archive could not be read.
    virtual void showFailure(const std::string& text) = 0;
};

}  // namespace velmora
