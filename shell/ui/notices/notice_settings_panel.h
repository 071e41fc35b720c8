#pragma once

#include <QDialog>

#include "notices/notice_view.h"

class QCheckBox;

namespace velmora::ui {

// The small panel that switches the notices: one box per notice. A change
// takes effect at once; the panel stays open until closed.
class NoticeSettingsPanel : public QDialog {
    Q_OBJECT
public:
    // soundAvailable: whether this build can play the new-draw sound; when
    // not, its box is disabled and says so.
    NoticeSettingsPanel(QWidget* parent, bool soundAvailable);

    // Sets the boxes without reporting a change.
    void setSettings(const NoticeSettings& settings);
    NoticeSettings settings() const;

    QCheckBox& newDrawBox() { return *m_newDraw; }
    QCheckBox& lineClosedBox() { return *m_lineClosed; }
    QCheckBox& soundBox() { return *m_sound; }

signals:
    void settingsChanged(const velmora::NoticeSettings& settings);

private:
    QCheckBox* m_newDraw = nullptr;
    QCheckBox* m_lineClosed = nullptr;
    QCheckBox* m_sound = nullptr;
};

}  // namespace velmora::ui
