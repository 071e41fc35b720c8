#include "shell/ui/record/record_window_view.h"

#include <utility>

namespace velmora::ui {

RecordWindowView::RecordWindowView(RecordWindow* window)
{
    follow(window);
}

RecordWindowView::RecordWindowView(std::function<RecordWindow*()> make) : m_make(std::move(make)) {}

RecordWindow* RecordWindowView::window()
{
    if (m_make)
        follow(std::exchange(m_make, nullptr)());
    return m_window;
}

void RecordWindowView::openWindow()
{
    if (RecordWindow* made = window())
        made->openWindow();
}

void RecordWindowView::follow(RecordWindow* window)
{
    m_window = window;
    if (!window)
        return;
    connect(window, &RecordWindow::opened, this, [this] {
        if (m_events)
            m_events->onRecordOpened();
    });
    connect(window, &RecordWindow::closed, this, [this] {
        if (m_events)
            m_events->onRecordClosed();
    });
    connect(window, &RecordWindow::spanChosen, this, [this](RecordSpan span) {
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
    if (RecordWindow* made = window())
        made->setStatusText(QString::fromStdString(text));
}

void RecordWindowView::showRecord(const LongTermRecord& record)
{
    if (RecordWindow* made = window())
        made->showRecord(record);
}

void RecordWindowView::showFailure(const std::string& text)
{
    if (RecordWindow* made = window())
        made->setStatusText(QString::fromStdString(text));
}

}  // namespace velmora::ui
