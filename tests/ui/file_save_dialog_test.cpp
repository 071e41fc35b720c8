/*
 * Checks FileSaveDialog against a real Qt file dialog that a timer answers. The first run picks a
 * folder and a name without a suffix, and expects the path back with .csv added. The second run
 * cancels, and expects no path and a dialog that opens in the folder chosen before.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

#include "shell/ui/desktop/file_save_dialog.h"
#include "support/temp_dir.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

// Answers the save dialog once it is open, as a user would.
void answerDialog(std::function<void(QFileDialog&)> answer)
{
    // The timer polls every 10 ms from inside the dialog's modal loop, because chooseSaveFile
    // blocks until the dialog closes. It is parented to qApp, so it goes with the application if
    // no dialog ever matches.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer = std::move(answer)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Only the dialog carrying FileSaveDialog's object name is answered; any other modal
        // widget open at the time is left alone.
        if (!dialog || dialog->objectName() != QString::fromUtf8(FileSaveDialog::kObjectName))
            return;
        timer->deleteLater();
        answer(*dialog);
    });
    timer->start(10);
}

TEST(FileSaveDialog, GivesTheChosenPathWithItsSuffixAndStartsThereNextTime)
{
    velmora::testing::TempDir folder;
    FileSaveDialog save(nullptr);
    QString offered;
    answerDialog([&](QFileDialog& dialog) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The file selected on opening is the suggested name, and it is read here before being
        // replaced.
        offered = dialog.selectedFiles().value(0);
        dialog.setDirectory(QString::fromStdString(folder.path().string()));
        dialog.selectFile(QStringLiteral("历史"));
        static_cast<QDialog&>(dialog).accept();
    });

    const auto chosen = save.chooseSaveFile("导出开奖历史", "开奖历史_1-2.csv");

    EXPECT_TRUE(offered.endsWith(QStringLiteral("/开奖历史_1-2.csv"))) << offered.toStdString();
    ASSERT_TRUE(chosen);
    // The name typed had no suffix, so the returned path is expected to gain .csv inside the
    // chosen folder.
    EXPECT_EQ(*chosen, (folder.path() / "历史.csv").string());

    QString startedIn;
    answerDialog([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        dialog.reject();
    });
    EXPECT_FALSE(save.chooseSaveFile("导出计划记录", "计划记录.csv"));
    // The second dialog is expected to open in the folder the first one returned.
    EXPECT_EQ(startedIn.toStdString(), folder.path().string());
}

}  // namespace
}  // namespace velmora::ui
