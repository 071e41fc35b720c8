/*
 * Checks how the navigation guard decides whether a page may load. SetUp gives it a reporter that
 * records each URL it is asked about and answers with letGo, so each test can steer the answer and
 * then see which URLs reached the reporter. A load that approveLoad approves lets the engine's
 * typed confirmation and same-load redirects through without asking again, until loadFinished.
 * Every other main-frame navigation is reported and gets the reporter's answer, subframe
 * navigations are never reported, and a guard without a reporter allows everything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ui/window/navigation_guard.h"

namespace velmora::ui {
namespace {

class NavigationGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads letGo at each call, so a test can change letGo between calls and the
        // guard sees the new answer; every URL asked about is appended to reported in order.
        guard.setReporter([this](const std::string& url) {
            reported.push_back(url);
            return letGo;
        });
    }

    NavigationGuard guard;
    std::vector<std::string> reported;
    // Starts true, so the guard is allowed everything until a test sets it false.
    bool letGo = true;
};

const QUrl kAdvert("http://127.0.0.1:19200/advert.html");
const QUrl kLink("http://example.com/news?id=7&x=%E4%B8%AD");

TEST_F(NavigationGuardTest, OwnPageIsReportedWhenAskedForAndLoadsUnasked)
{
    // approveLoad asks the reporter once, which is the single report checked next.
    ASSERT_TRUE(guard.approveLoad(kAdvert));
    EXPECT_EQ(reported, std::vector<std::string>{"http://127.0.0.1:19200/advert.html"});

    // The engine confirms the load later, possibly after start-up ended.
    letGo = false;
    // letGo is already false here, so these true results come from the approved load, not from the
    // reporter; the count of one shows neither call reached it.
    EXPECT_TRUE(guard.allowNavigation(kAdvert, NavigationKind::Typed, true));
    EXPECT_TRUE(guard.allowNavigation(QUrl("http://127.0.0.1:19200/ad2.html"), NavigationKind::Redirect, true));
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(NavigationGuardTest, OwnPageRefusedIsNotLoaded)
{
    letGo = false;
    // A refused approveLoad leaves no approved load, so the typed navigation after it also asks
    // the reporter, giving two reports in all.
    EXPECT_FALSE(guard.approveLoad(kAdvert));
    // Without an approved load a typed navigation is reported like any other.
    EXPECT_FALSE(guard.allowNavigation(kAdvert, NavigationKind::Typed, true));
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(NavigationGuardTest, EveryOtherMainFrameNavigationIsReported)
{
    const NavigationKind kinds[] = {NavigationKind::LinkClicked, NavigationKind::FormSubmitted,
                                    NavigationKind::BackForward, NavigationKind::Reload,
                                    NavigationKind::Redirect,    NavigationKind::Other};
    // Six kinds with two answers make twelve navigations; each must return the reporter's answer
    // and report exactly the link's URL.
    for (bool answer : {true, false}) {
        letGo = answer;
        for (NavigationKind kind : kinds) {
            // Cleared for each navigation, so the check below sees only that navigation's report.
            reported.clear();
            EXPECT_EQ(guard.allowNavigation(kLink, kind, true), answer) << static_cast<int>(kind);
            EXPECT_EQ(reported, std::vector<std::string>{"http://example.com/news?id=7&x=%E4%B8%AD"});
        }
    }
}

TEST_F(NavigationGuardTest, RedirectsAreFreeOnlyWhileTheOwnLoadRuns)
{
    ASSERT_TRUE(guard.approveLoad(kAdvert));
    ASSERT_TRUE(guard.allowNavigation(kAdvert, NavigationKind::Typed, true));
    // After loadFinished the approved load no longer covers redirects, so this redirect is
    // reported and gets the refusal.
    guard.loadFinished();
    letGo = false;
    reported.clear();
    EXPECT_FALSE(guard.allowNavigation(kLink, NavigationKind::Redirect, true));
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(NavigationGuardTest, RefusedNavigationLeavesTheOwnLoadRunning)
{
    ASSERT_TRUE(guard.approveLoad(kAdvert));
    ASSERT_TRUE(guard.allowNavigation(kAdvert, NavigationKind::Typed, true));
    letGo = false;
    EXPECT_FALSE(guard.allowNavigation(kLink, NavigationKind::LinkClicked, true));
    // The refused link click did not end the approved load: this redirect still passes with letGo
    // false and without a report.
    EXPECT_TRUE(guard.allowNavigation(QUrl("http://127.0.0.1:19200/moved"), NavigationKind::Redirect, true));
}

TEST_F(NavigationGuardTest, FramesInsideThePageLoadFreely)
{
    letGo = false;
    // The false isMainFrame argument lets every kind through, with letGo false and no report.
    for (NavigationKind kind : {NavigationKind::LinkClicked, NavigationKind::Other, NavigationKind::Typed})
        EXPECT_TRUE(guard.allowNavigation(kLink, kind, false));
    EXPECT_TRUE(reported.empty());
}

TEST(NavigationGuardWithoutReporter, LetsEverythingGo)
{
    NavigationGuard guard;
    EXPECT_TRUE(guard.approveLoad(kAdvert));
    EXPECT_TRUE(guard.allowNavigation(kLink, NavigationKind::LinkClicked, true));
}

}  // namespace
}  // namespace velmora::ui
