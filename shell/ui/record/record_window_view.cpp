/*
 * Adapts the record window to RecordView: calls from the program go to the window once it is made,
 * and the window's opened, closed and span signals are relayed to the RecordViewEvents set by
 * setEvents. Signals that arrive before any events are set are dropped.
 */
#include "shell/ui/record/record_window_view.h"

#include <utility>

namespace velmora::ui {

RecordWindowView::RecordWindowView(RecordWindow* window) : RecordWindowView([window] { return window; })
{
    // Asks for the window at once, so the window given here is taken up and its signals followed
    // from the start.
    m_window.get();
}

RecordWindowView::RecordWindowView(std::function<RecordWindow*()> make)
    : m_window(std::move(make), [this](RecordWindow& window) { follow(window); })
{
}

void RecordWindowView::openWindow()
{
    m_window.open();
}

void RecordWindowView::follow(RecordWindow& window)
{
    connect(&window, &RecordWindow::opened, this, [this] {
        if (m_events)
            m_events->onRecordOpened();
    });
    connect(&window, &RecordWindow::closed, this, [this] {
        if (m_events)
            m_events->onRecordClosed();
    });
    connect(&window, &RecordWindow::spanChosen, this, [this](RecordSpan span) {
        if (m_events)
            m_events->onRecordSpanChosen(span);
    });
}

void RecordWindowView::setEvents(RecordViewEvents* events)
{
    m_events = events;
}

void RecordWindowView::setStatusText(const std::string& text)
{
    if (RecordWindow* made = m_window.get())
        made->setStatusText(QString::fromStdString(text));
}

void RecordWindowView::showRecord(const LongTermRecord& record)
{
    if (RecordWindow* made = m_window.get())
        made->showRecord(record);
}

void RecordWindowView::showFailure(const std::string& text)
{
    if (RecordWindow* made = m_window.get())
        made->setStatusText(QString::fromStdString(text));
}

}  // namespace velmora::ui
