/*
 * Runs one record request at a time: requestRecord marks it pending and asks the events object for
 * the all-draws record; while pending, status texts are printed, and the first record or failure
 * is printed and ends it through finish.
 */
#include "shell/console/console_record_view.h"

#include "shell/console/console_terminal.h"

namespace velmora {

void ConsoleRecordView::requestRecord()
{
    if (m_events == nullptr) {
        m_terminal.printLine("长期战绩还不能显示：程序尚未启动完成");
        return;
    }
    // Set before the calls so a status or record delivered during them is printed.
    m_pending = true;
    m_events->onRecordSpanChosen(RecordSpan::all);
    m_events->onRecordOpened();
}

void ConsoleRecordView::setStatusText(const std::string& text)
{
    if (m_pending) {
        m_terminal.printLine(text);
    }
}

void ConsoleRecordView::showRecord(const LongTermRecord& record)
{
    if (!m_pending) {
        return;
    }
    m_terminal.printLine(longTermRecordText(record));
    finish();
}

void ConsoleRecordView::showFailure(const std::string& text)
{
    if (!m_pending) {
        return;
    }
    m_terminal.printLine(text);
    finish();
}

// Printed once: the replay is not kept for the next draw.
void ConsoleRecordView::finish()
{
    m_pending = false;
    if (m_events != nullptr) {
        m_events->onRecordClosed();
    }
}

}  // namespace velmora
