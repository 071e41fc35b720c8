#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record/record_view.h"

namespace velmora::testing {

// What a record view reports, as lines: "opened", "closed", "span 近7天".
class RecordingRecordEvents : public RecordViewEvents {
public:
    void onRecordOpened() override { calls.push_back("opened"); }
    void onRecordClosed() override { calls.push_back("closed"); }
    void onRecordSpanChosen(RecordSpan span) override { calls.push_back("span " + recordSpanText(span)); }
    std::vector<std::string> calls;
};

// A record view without a display: keeps what it was shown.
class RecordingRecordView : public RecordView {
public:
    void setEvents(RecordViewEvents* value) override { events = value; }
    void setStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void showFailure(const std::string& text) override { failures.push_back(text); }
    void showRecord(const LongTermRecord& shown) override
    {
        record = shown;
        ++shows;
    }

    RecordViewEvents* events = nullptr;
    std::vector<std::string> statusTexts;
    std::vector<std::string> failures;
    std::optional<LongTermRecord> record;
    int shows = 0;
};

}  // namespace velmora::testing
