#pragma once

#include <QObject>
#include <QPointer>

#include "record/record_view.h"
#include "shell/ui/record/record_window.h"

namespace velmora::ui {

// RecordView over the Qt record window. Once the window is gone every call
// does nothing.
class RecordWindowView : public QObject, public RecordView {
    Q_OBJECT
public:
    explicit RecordWindowView(RecordWindow* window);

    void setEvents(RecordViewEvents* events) override;
    void setStatusText(const std::string& text) override;
    void showRecord(const LongTermRecord& record) override;
    void showFailure(const std::string& text) override;

private:
    QPointer<RecordWindow> m_window;
    RecordViewEvents* m_events = nullptr;
};

}  // namespace velmora::ui
