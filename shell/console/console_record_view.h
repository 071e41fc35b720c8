#pragma once

#include <string>

#include "record/record_view.h"

namespace velmora {

class ConsoleTerminal;

// The long-term record on a terminal: the key l asks for every plan's record
// over every kept draw, printed once it is replayed, with what the replay has
// to say meanwhile. The record is not followed after that.
class ConsoleRecordView : public RecordView {
public:
    explicit ConsoleRecordView(ConsoleTerminal& terminal) : m_terminal(terminal) {}

    void requestRecord();

    void setEvents(RecordViewEvents* events) override { m_events = events; }
    void setStatusText(const std::string& text) override;
    void showRecord(const LongTermRecord& record) override;
    void showFailure(const std::string& text) override;

private:
    void finish();

    ConsoleTerminal& m_terminal;
    RecordViewEvents* m_events = nullptr;
    bool m_pending = false;
};

}  // namespace velmora
