#include "shell/ui/record/record_window_view.h"

namespace velmora::ui {

RecordWindowView::RecordWindowView(RecordWindow* window) : m_window(window)
{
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
    if (m_window)
        m_window->setStatusText(QString::fromStdString(text));
}

void RecordWindowView::showRecord(const LongTermRecord& record)
{
    if (m_window)
        m_window->showRecord(record);
}

void RecordWindowView::showFailure(const std::string& text)
{
    if (m_window)
        m_window->setStatusText(QString::fromStdString(text));
}

}  // namespace velmora::ui
