// velmora-ui-demo [--pictures DIR] [--plan NAME]... [--archive FILE]: the
// program with its windows over a made-up server inside the process. With
// --pictures it saves splash.png, main-window-preview.png, trend-view.png and
// record-view.png into DIR and ends; --plan chooses the plans as the
// program's own option does; the long-term record reads the draw archive
// FILE (velmora-archive's), without it the record has none.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "record/archive_record_source.h"
#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/frontend.h"
#include "shell/native_platform.h"
#include "shell/ui/demo/demo_server.h"
#include "shell/ui/desktop/windowed_app.h"

namespace {

void savePicture(const QString& directory, const char* objectName, const QString& fileName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QString::fromUtf8(objectName) && widget->isVisible()) {
            widget->grab().save(QDir(directory).filePath(fileName));
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::optional<QString> pictures;
    std::vector<std::string> plans;
    std::filesystem::path archive;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0)
            pictures = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--plan") == 0)
            plans.emplace_back(argv[i + 1]);
        if (std::strcmp(argv[i], "--archive") == 0)
            archive = argv[i + 1];
    }
    velmora::NativeProcessLauncher launcher;
    return velmora::ui::runWindowed(argc, argv, {}, [&](velmora::ui::WindowParts& parts) {
        velmora::AppEnvironment environment = velmora::AppEnvironment::forThisProcess();
        // Settings and the updater stay out of the user's folders.
        environment.workingDirectory = std::filesystem::temp_directory_path();
        environment.configDirectory = std::filesystem::temp_directory_path();
        // The made-up draws stay out of the user's archive.
        environment.dataDirectory.clear();
        environment.updaterBytes = {};
        environment.chosenPlans = plans;
        // The record reads the archive given.
        if (!archive.empty()) {
            environment.makeRecordSource = [archive]() -> std::unique_ptr<velmora::RecordSource> {
                return std::make_unique<velmora::ArchiveRecordSource>(archive);
            };
        }
        const std::string advert = velmora::ui::demoAdvertPage();
        environment.makeServerAccess = [advert]() -> std::unique_ptr<velmora::ServerAccess> {
            return std::make_unique<velmora::ui::DemoServer>(advert, std::chrono::milliseconds(1400));
        };
        const velmora::Frontend frontend{parts.view(),        parts.splash(),     parts.dialogs(),
                                         parts.clipboard(),   parts.urlOpener(),  launcher,
                                         velmora::systemClock(), parts.uiThread(),   &parts.trendView(),
                                         &parts.noticeView(), &parts.saveDialog(), &parts.recordView()};
        auto application = std::make_shared<velmora::Application>(frontend, std::move(environment));
        parts.attach(application);
        application->start();
        if (pictures) {
            QTimer::singleShot(1000, qApp, [directory = *pictures] {
                savePicture(directory, "启动窗口", QStringLiteral("splash.png"));
            });
            QTimer::singleShot(5000, qApp, [directory = *pictures] {
                savePicture(directory, "主窗口", QStringLiteral("main-window-preview.png"));
                // The trend view as its button opens it.
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* button = widget->findChild<QAbstractButton*>(QStringLiteral("超级按钮_走势图")))
                        button->click();
                }
            });
            QTimer::singleShot(7000, qApp, [directory = *pictures] {
                savePicture(directory, "走势窗口", QStringLiteral("trend-view.png"));
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* button = widget->findChild<QAbstractButton*>(QStringLiteral("超级按钮_战绩")))
                        button->click();
                }
            });
            QTimer::singleShot(10000, qApp, [directory = *pictures] {
                savePicture(directory, "战绩窗口", QStringLiteral("record-view.png"));
                QCoreApplication::exit(0);
            });
        }
    });
}
