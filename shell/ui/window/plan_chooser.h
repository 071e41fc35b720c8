#pragma once

#include <QWidget>

class QComboBox;

namespace velmora::ui {

class PictureButton;

// The plan chooser beside the periods panel: a list of example plan names
// that also takes a name typed in, and the button that asks for the plan.
// Whether the name is accepted is the program's decision (addRequested).
class PlanChooser : public QWidget {
    Q_OBJECT
public:
    explicit PlanChooser(QWidget* parent);

    QComboBox& nameList() { return *m_names; }
    PictureButton& addButton() { return *m_add; }

    // The catalogue's examples, in the order the list offers them.
    static QStringList examples();

signals:
    // The add button or Enter in the list, with the text shown.
    void addRequested(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_names = nullptr;
    PictureButton* m_add = nullptr;
};

}  // namespace velmora::ui
