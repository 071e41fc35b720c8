// The whole program with its windows (offscreen) over a server inside the
// process: the trend view opened from its button, and the history exported
// through the save dialog and replayed by velmora-backtest. It runs in a
// child process, since the web engine starts once per process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/clock.h"
#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/frontend.h"
#include "shell/native_platform.h"
#include "server/server_access.h"
#include "shell/ui/desktop/file_save_dialog.h"
#include "shell/ui/window/plan_edit.h"
#include "shell/ui/desktop/windowed_app.h"
#include "program_environment.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// Draws 1 to 1050, the next one far ahead, so no poll comes between.
class StoredDraws : public ServerAccess {
public:
    Result<AppInfo> connect(const std::string&, std::int32_t) override
    {
        return AppInfo{"", "", "about:blank", "1.15", ""};
    }
    Result<LatestDraws> queryNewestDraw() override
    {
        // Reuses draw() so the newest draw matches the head of the history that loadRecentDraws
        // returns.
        return LatestDraws{draw(1050), DrawRecord{"PK10", "1051", "2099-01-01 00:00:00", "", 0}};
    }
    Result<std::string> queryLatestPeriod() override { return std::string("1050"); }
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override
    {
        std::vector<DrawRecord> history;
        // Counts down from 1050 and stops at period 1, so the list is newest first and holds
        // min(count, 1050) draws; for count 200 it runs from 1050 down to 851, the range the trend
        // status must show.
        for (int period = 1050; period > 1050 - count && period > 0; --period)
            history.push_back(draw(period));
        return history;
    }
    void cancelAll() override {}

    static DrawRecord draw(int period)
    {
        std::string numbers;
        for (int i = 0; i < 10; ++i) {
            // Since 3 and 10 share no factor, i*3 meets every residue mod 10 once, so the ten cars
            // are a permutation of 1 to 10 shifted by period*7; for period 1050 the shift is 0 and
            // the draw starts 01,04,07,10,03.
            const int car = (period * 7 + i * 3) % 10 + 1;
            numbers += (i ? "," : "") + std::string(car < 10 ? "0" : "") + std::to_string(car);
        }
        return DrawRecord{"PK10", std::to_string(period), "2024-01-01 10:00:00", numbers, 1000 + period};
    }
};

QWidget* visibleWindow(const char* objectName)
{
    // Returns the first visible top-level widget with that object name, or null while none is
    // shown yet, which each step treats as not ready and retries on the next tick.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QString::fromUtf8(objectName) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

[[noreturn]] void fail(int code, const std::string& why)
{
    // Flushes by hand because _Exit skips stdio flushing, destructors and atexit handlers; the
    // distinct code tells which check failed in the child.
    std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(code);
}

std::string runCommand(const std::string& command)
{
    std::string output;
    // Runs the command through the shell and collects its whole standard output; a non-zero status
    // from pclose fails the child with code 9.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        fail(9, "cannot run " + command);
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, got);
    if (::pclose(pipe) != 0)
        fail(9, "failed: " + command);
    return output;
}

// The steps, one at a time as the windows come; each tick tries the
// current one.
class Scenario {
public:
    explicit Scenario(const std::filesystem::path& folder) : m_folder(folder) {}

    // Advances at most one step per call and returns true only once the final check has run, which
    // is what stops the driving timer; a step whose window is not up yet returns false and is
    // tried again.
    bool step()
    {
        switch (m_step) {
        case 0:
            if (QWidget* window = visibleWindow("主窗口")) {
                window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_走势图"))->click();
                ++m_step;
            }
            return false;
        case 1: {
            QWidget* trend = visibleWindow("走势窗口");
            if (!trend)
                return false;
            auto* grid = trend->findChild<QTableView*>(QStringLiteral("表格_走势图"));
            auto* status = trend->findChild<QLabel*>(QStringLiteral("标签_走势状态"));
            // Waits until the table has filled with the 200 loaded rows; the status text is only
            // checked after that, so a half-loaded view is not failed.
            if (grid->model()->rowCount() != 200)
                return false;
            if (status->text() != QStringLiteral("共200期：851 至 1050"))
                fail(3, "status: " + status->text().toStdString());
            // The export action is looked up on the main window, not on the trend window.
            QAction* exportHistory = visibleWindow("主窗口")->findChild<QAction*>(QStringLiteral("动作_导出开奖历史"));
            // Off this tick: the save dialog runs its own loop.
            QTimer::singleShot(0, exportHistory, &QAction::trigger);
            ++m_step;
            return false;
        }
        case 2:
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // Exits with code 4 if the modal file dialog is not the program's save dialog.
                if (dialog->objectName() != QString::fromUtf8(ui::FileSaveDialog::kObjectName))
                    fail(4, "another dialog");
                // Points the dialog at the temporary folder and names the file, so accepting it
                // writes history.csv there.
                dialog->setDirectory(QString::fromStdString(m_folder.string()));
                dialog->selectFile(QStringLiteral("history.csv"));
                static_cast<QDialog*>(dialog)->accept();
                ++m_step;
            }
            return false;
        case 3:
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Keeps the confirmation text, because check() reads the replay command out of it.
                m_message = box->text().toStdString();
                box->accept();
                ++m_step;
            }
            return false;
        // Every step past 3 lands here, so check() runs once and the true return stops the timer.
        default:
            check();
            return true;
        }
    }

private:
    void check()
    {
        const std::string command = "velmora-backtest ";
        // The command must start a line; its arguments are everything after it to the end of the
        // message, so a message ending in the command name followed by "a b" gives "a b", which is
        // passed to the built backtest program.
        const std::size_t at = m_message.find("\n" + command);
        if (at == std::string::npos)
            fail(5, "no replay command in: " + m_message);
        const std::string replayed =
            runCommand(std::string(VELMORA_BACKTEST_PROGRAM) + " " + m_message.substr(at + 1 + command.size()));
        auto* plan = visibleWindow("主窗口")->findChild<ui::PlanEdit*>(QStringLiteral("编辑框_计划"));
        // The replay must print exactly the plan text shown in "编辑框_计划"; empty output fails too,
        // so two empty texts cannot pass.
        if (replayed.empty() || replayed != plan->planText())
            fail(6, "replayed:\n" + replayed + "\nshown:\n" + plan->planText());
        // Success is marked before the main window is closed, since runScenario exits 0 only if
        // done() holds after runWindowed returns.
        m_done = true;
        visibleWindow("主窗口")->close();
    }

    std::filesystem::path m_folder;
    int m_step = 0;
    std::string m_message;
    bool m_done = false;

public:
    bool done() const { return m_done; }
};

// The program over the stored draws, driven by the scenario; exits the
// process with 0 when every step held.
[[noreturn]] void runScenario()
{
    testing::TempDir folder;
    NativeProcessLauncher launcher;
    const Clock& clock = systemClock();
    // Made outside the windowed callback so done() can still be read after runWindowed returns.
    Scenario scenario(folder.path());
    char name[] = "program_trend_export_tests";
    char* argv[] = {name, nullptr};
    const int code = ui::runWindowed(1, argv, {}, [&](ui::WindowParts& parts) {
        AppEnvironment environment =
            testing::programEnvironment(folder.path(), [] { return std::make_unique<StoredDraws>(); });
        // This frontend is also given the trend view, notice view and save dialog that the
        // scenario's steps open.
        const Frontend frontend{parts.view(),        parts.splash(),      parts.dialogs(),
                                parts.clipboard(),   parts.urlOpener(),   launcher,
                                clock,               parts.uiThread(),    &parts.trendView(),
                                &parts.noticeView(), &parts.saveDialog()};
        auto application = std::make_shared<Application>(frontend, std::move(environment));
        parts.attach(application);
        application->start();
        // Parented to qApp; it polls the scenario every 10 ms and stops once step() returns true.
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, &scenario] {
            if (scenario.step())
                timer->stop();
        });
        timer->start(10);
        // Guards against a step that never becomes ready: after 60 s the child exits with code 8.
        QTimer::singleShot(60000, qApp, [] { fail(8, "the scenario did not finish in time"); });
    });
    // Exit 0 needs both a clean loop exit and a finished scenario; anything else exits with 7.
    std::_Exit(code == 0 && scenario.done() ? 0 : 7);
}

TEST(ProgramTrendExportTest, TheTrendViewOpensAndAnExportedHistoryReplaysToThePlanShown)
{
    // With the threadsafe style, gtest re-executes the test binary for the child instead of only
    // forking this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern accepts any stderr, so only the exit code decides.
    EXPECT_EXIT(runScenario(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmora
