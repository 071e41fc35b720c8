#pragma once

#include <string>

#include "trendview/trend_view.h"

namespace velmora {

class ConsoleTerminal;

// The trend view on a terminal: the key t asks for the miss table of
// position 1 (冠军), printed once the longer history is in; what the loading
// has to say is printed meanwhile. Updates nobody asked for print nothing.
class ConsoleTrendView : public TrendView {
public:
    explicit ConsoleTrendView(ConsoleTerminal& terminal) : m_terminal(terminal) {}

    void requestMissTable();

    void setEvents(TrendViewEvents* events) override { m_events = events; }
    void setStatusText(const std::string& text) override;
    void showTrend(const DrawStatistics& statistics, const TrendGrid& grid) override;

private:
    ConsoleTerminal& m_terminal;
    TrendViewEvents* m_events = nullptr;
    bool m_pending = false;
};

}  // namespace velmora
