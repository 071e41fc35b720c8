#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace velmora::ui {

class PictureButton;

// The buttons beside the countdown: the trend view, the long-term record, the
// export menu (the draw history, the plans' record) and the notices' settings.
class ToolRow : public QWidget {
    Q_OBJECT
public:
    explicit ToolRow(QWidget* parent);
    ~ToolRow() override;

    PictureButton& trendButton() { return *m_trend; }
    PictureButton& recordButton() { return *m_record; }
    PictureButton& exportButton() { return *m_export; }
    PictureButton& noticesButton() { return *m_notices; }
    QMenu& exportMenu() { return *m_exportMenu; }
    QAction& exportHistoryAction() { return *m_exportHistory; }
    QAction& exportPlansAction() { return *m_exportPlans; }

signals:
    void trendClicked();
    void recordClicked();
    void exportHistoryChosen();
    void exportPlansChosen();
    void noticesClicked();

private:
    PictureButton* m_trend = nullptr;
    PictureButton* m_record = nullptr;
    PictureButton* m_export = nullptr;
    PictureButton* m_notices = nullptr;
    QMenu* m_exportMenu = nullptr;
    QAction* m_exportHistory = nullptr;
    QAction* m_exportPlans = nullptr;
};

}  // namespace velmora::ui
