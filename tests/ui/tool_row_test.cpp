/*
 * Checks the tool row inside a shown main window: its place in the window, that its four picture
 * buttons are visible, lie inside the row and do not overlap their neighbours, and that clicks and
 * export actions reach the row's signals or the window's events. Each test builds a fresh window
 * wired to its own RecordingWindowEvents, so every count starts at zero.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "shell/ui/window/main_window.h"
#include "shell/ui/theme/picture_button.h"
#include "shell/ui/window/tool_row.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

class ToolRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new MainWindow();
        window->setEvents(&events);
        window->show();
        // Geometry and visibility checks need the window actually exposed on the platform, not
        // only flagged as shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Deletes through the guarded pointer; if the window is already gone, data() is null and
    // deleting null does nothing.
    void TearDown() override { delete window.data(); }

    testing::RecordingWindowEvents events;
    QPointer<MainWindow> window;
};

TEST_F(ToolRowTest, SitsBesideTheCountdownInsideTheLiveDrawCard)
{
    ToolRow& row = window->toolRow();
    EXPECT_EQ(row.geometry(), QRect(344, 174, 186, 28));
    const std::vector<PictureButton*> buttons{&row.trendButton(), &row.recordButton(), &row.exportButton(),
                                              &row.noticesButton()};
    // Only entries next to each other in the list are compared for overlap.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(row.rect().contains(buttons[i]->geometry())) << buttons[i]->objectName().toStdString();
        EXPECT_TRUE(buttons[i]->isVisible());
        if (i > 0) {
            EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[i - 1]->geometry()));
        }
    }
}

TEST_F(ToolRowTest, ButtonsAndTheExportMenuReachTheirReceivers)
{
    ToolRow& row = window->toolRow();
    QSignalSpy trend(&row, &ToolRow::trendClicked);
    QSignalSpy record(&row, &ToolRow::recordClicked);
    QSignalSpy notices(&row, &ToolRow::noticesClicked);
    QTest::mouseClick(&row.trendButton(), Qt::LeftButton);
    QTest::mouseClick(&row.recordButton(), Qt::LeftButton);
    QTest::mouseClick(&row.noticesButton(), Qt::LeftButton);
    EXPECT_EQ(trend.count(), 1);
    EXPECT_EQ(record.count(), 1);
    EXPECT_EQ(notices.count(), 1);

    QTest::mouseClick(&row.exportButton(), Qt::LeftButton);
    // Polls the event loop until the menu is visible, up to the default five seconds.
    EXPECT_TRUE(testing::waitUntil([&] { return row.exportMenu().isVisible(); }));
    row.exportMenu().close();
    // The actions are triggered directly; plans is triggered twice and expects two exports, so
    // each trigger is counted and none is merged.
    row.exportHistoryAction().trigger();
    row.exportPlansAction().trigger();
    row.exportPlansAction().trigger();
    EXPECT_EQ(events.historyExports, 1);
    EXPECT_EQ(events.planExports, 2);
}

}  // namespace
}  // namespace velmora::ui
