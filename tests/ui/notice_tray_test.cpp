/*
 * Tests the tray that shows desktop notices: its settings panel, icon, messages and menu.
 * RecordingNoticeEvents is registered in the fixture's constructor and removed in its destructor,
 * and it keeps every settings value the panel reports. setSettings must fill the panel without a
 * report, and each click must report the whole new settings. The sound box is enabled only when
 * DrawSound::available(), nothing is shown where the desktop has no notification area, and the
 * menu's named actions emit the tray's request signals.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include <vector>

#include "notices/notice_view.h"
#include "shell/ui/notices/draw_sound.h"
#include "shell/ui/notices/notice_settings_panel.h"
#include "shell/ui/notices/notice_tray.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

class RecordingNoticeEvents : public NoticeViewEvents {
public:
    // Keeps a copy of each reported settings value, in the order reported.
    void onNoticeSettingsChanged(const NoticeSettings& settings) override { changes.push_back(settings); }
    std::vector<NoticeSettings> changes;
};

class NoticeTrayTest : public ::testing::Test {
protected:
    NoticeTrayTest() { tray.setEvents(&events); }
    // Runs before any member is destroyed; events is declared after tray and so is destroyed
    // first, and clearing the pointer here means the tray never holds it once it is gone.
    ~NoticeTrayTest() override { tray.setEvents(nullptr); }

    QWidget owner;
    NoticeTray tray{&owner};
    RecordingNoticeEvents events;
};

TEST_F(NoticeTrayTest, ThePanelShowsTheSettingsAndReportsEachChange)
{
    // Field order, as the checks below read it: new draw, line closed, sound.
    tray.setSettings({true, false, true});
    NoticeSettingsPanel& panel = tray.settingsPanel();
    EXPECT_TRUE(panel.newDrawBox().isChecked());
    EXPECT_FALSE(panel.lineClosedBox().isChecked());
    EXPECT_TRUE(panel.soundBox().isChecked());
    // Settings set by the program report nothing; only user clicks do.
    EXPECT_TRUE(events.changes.empty());

    tray.openSettingsPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.lineClosedBox().click();
    panel.newDrawBox().click();

    // Each click reports the full settings after it: the line-closed click turns {true, false,
    // true} into {true, true, true}, then the new-draw click gives {false, true, true}.
    ASSERT_EQ(events.changes.size(), 2u);
    EXPECT_EQ(events.changes[0], (NoticeSettings{true, true, true}));
    EXPECT_EQ(events.changes[1], (NoticeSettings{false, true, true}));
}

TEST_F(NoticeTrayTest, TheSoundBoxIsOfferedOnlyWhereTheBuildCanPlay)
{
    EXPECT_EQ(tray.settingsPanel().soundBox().isEnabled(), DrawSound::available());
}

TEST_F(NoticeTrayTest, WithoutANotificationAreaNothingShowsAndNothingBreaks)
{
    // Only the case without a notification area is checked, so desktops that have one skip it.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a notification area";
    tray.showIcon();
    tray.setTip("Velmora\n当前期号：1000");
    tray.showMessage(NoticeKind::newDraw, "第1000期开奖", "01 02 03 04 05 06 07 08 09 10");
    tray.playDrawSound();

    EXPECT_FALSE(tray.icon().isVisible());
    // The tip is still stored on the hidden icon, and no message counts as shown.
    EXPECT_EQ(tray.icon().toolTip(), QStringLiteral("Velmora\n当前期号：1000"));
    EXPECT_EQ(tray.shownMessages(), 0);
}

TEST_F(NoticeTrayTest, TheMenuAsksForTheWindowsAndTheEnd)
{
    QSignalSpy window(&tray, &NoticeTray::showWindowRequested);
    QSignalSpy trend(&tray, &NoticeTray::trendRequested);
    QSignalSpy quit(&tray, &NoticeTray::quitRequested);
    const auto trigger = [this](const char* name) {
        // Actions are found by object name, so renaming one makes this lookup fail; the ASSERT
        // inside the lambda ends only the lambda, and the next trigger still runs.
        auto* action = tray.menu().findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    };
    trigger("动作_显示主窗口");
    trigger("动作_走势图");
    trigger("动作_退出");
    EXPECT_EQ(window.count(), 1);
    EXPECT_EQ(trend.count(), 1);
    EXPECT_EQ(quit.count(), 1);

    trigger("动作_通知设置");
    EXPECT_TRUE(tray.settingsPanel().isVisible());
}

}  // namespace
}  // namespace velmora::ui
