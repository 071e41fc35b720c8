#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "export/save_dialog.h"

namespace velmora::ui {

// The desktop's save dialog (its own where the desktop offers one), for CSV
// files. It opens in the folder last saved to, at first the documents
// folder, and asks before replacing a file.
class FileSaveDialog : public SaveDialog {
public:
    explicit FileSaveDialog(QWidget* parent);

    std::optional<std::string> chooseSaveFile(const std::string& caption, const std::string& suggestedName) override;

    static const char* const kObjectName;

private:
    QPointer<QWidget> m_parent;
    QString m_folder;
};

}  // namespace velmora::ui
