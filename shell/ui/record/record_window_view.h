#pragma once

#include <QObject>

#include <functional>

#include "record/record_view.h"
#include "shell/ui/theme/side_window.h"
#include "shell/ui/record/record_window.h"

namespace velmora::ui {

// RecordView over the Qt record window, which can be made at its first need
// (opened or told something), so that it costs the start nothing. Once the
// window is gone every call does nothing.
class RecordWindowView : public QObject, public RecordView {
    Q_OBJECT
public:
    // Over a window already made.
    explicit RecordWindowView(RecordWindow* window);
    // Over the window `make` makes at the first need.
    explicit RecordWindowView(std::function<RecordWindow*()> make);

    void openWindow();

    void setEvents(RecordViewEvents* events) override;
    void setStatusText(const std::string& text) override;
    void showRecord(const LongTermRecord& record) override;
    void showFailure(const std::string& text) override;

private:
    void follow(RecordWindow& window);

    WindowOnDemand<RecordWindow> m_window;
    RecordViewEvents* m_events = nullptr;
};

}  // namespace velmora::ui
