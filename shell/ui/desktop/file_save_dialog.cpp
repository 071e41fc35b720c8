/*
 * Asks the user for a CSV file to save to through a modal QFileDialog. m_folder remembers, from
 * one call to the next, the folder of the last chosen file.
 */
#include "shell/ui/desktop/file_save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora::ui {

const char* const FileSaveDialog::kObjectName = "保存对话框";

FileSaveDialog::FileSaveDialog(QWidget* parent) : m_parent(parent) {}

std::optional<std::string> FileSaveDialog::chooseSaveFile(const std::string& caption,
                                                          const std::string& suggestedName)
{
    // This runs on the first call only: the dialog starts in the documents folder, or in the home
    // folder if that location is unknown or missing.
    if (m_folder.isEmpty()) {
        m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (m_folder.isEmpty() || !QDir(m_folder).exists())
            m_folder = QDir::homePath();
    }
    QFileDialog dialog(m_parent, QString::fromStdString(caption));
    dialog.setObjectName(QString::fromUtf8(kObjectName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("所有文件 (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(m_folder);
    dialog.selectFile(QString::fromStdString(suggestedName));
    // Cancelling, or accepting with nothing selected, gives nullopt and leaves the remembered
    // folder unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    // The next call opens in the folder this file went to.
    m_folder = QFileInfo(chosen).absolutePath();
    return chosen.toStdString();
}

}  // namespace velmora::ui
