#include "account/BindingViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumViewController.h"

using platform::TestDriver;

namespace {
const QString kTerm1Monday = QStringLiteral("高等数学@教1-101");
}

// With a cached timetable the grid shows at once, the fetch runs without the
// overlay, and its failure (refused or lost on the way) shows nothing.
TEST_F(TimetableTest, CachedTimetableShowsAtOnceAndQuietFailuresStaySilent)
{
    ASSERT_TRUE(loginDemoStudent());
    cacheTimetable(termTimetable(QDate(2026, 9, 7), 3, {course(1, "缓存课", 1, 1, 2)}));

    standin::ScriptedReply refused;
    refused.code = 1;
    refused.message = QStringLiteral("系统维护中");
    standin::ScriptedReply broken;
    broken.kind = standin::ScriptedReply::Kind::HttpStatus;
    broken.code = 500;
    for (const standin::ScriptedReply& failure : {refused, broken}) {
        m_servers.scriptNextReplies(kGetKbinfo, {failure});
        CurriculumViewController* screen = openTimetable();
        ASSERT_TRUE(screen);
        EXPECT_EQ(courseTitles(screen), QStringList{"缓存课@教1-101"});
        EXPECT_EQ(titleText(screen), "第1周(本周)");
        EXPECT_EQ(busyOverlays(screen), 0);
        ASSERT_TRUE(waitForFetch(screen));
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_TRUE(toastTexts().isEmpty());
        EXPECT_EQ(courseTitles(screen), QStringList{"缓存课@教1-101"});
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }
}

// Without a cache the overlay shows until the timetable arrives, and the
// answer is kept for the next visit.
TEST_F(TimetableTest, WithoutCacheTheOverlayShowsUntilTheGrid)
{
    ASSERT_TRUE(loginDemoStudent());
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(screen);
    EXPECT_EQ(busyOverlays(screen), 1);
    EXPECT_TRUE(courseTitles(screen).isEmpty());
    EXPECT_EQ(titleText(screen), "");
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_TRUE(courseTitles(screen).contains(kTerm1Monday));
    EXPECT_EQ(titleText(screen), "第1周(本周)");

    // Offline next time: the cache answers at once.
    nav()->popViewControllerAnimated(false);
    m_servers.scriptNextReplies(kGetKbinfo, {standin::ScriptedReply{standin::ScriptedReply::Kind::HttpStatus, 503}});
    screen = openTimetable();
    EXPECT_TRUE(courseTitles(screen).contains(kTerm1Monday));
    EXPECT_EQ(busyOverlays(screen), 0);
}

// The unbound student is led to the binding form and back: "确定", binding
// on the stand-in, bindingSuccess, a new fetch and the grid.
TEST_F(TimetableTest, UnboundStudentBindsAndComesBackToTheGrid)
{
    ASSERT_TRUE(loginSecondStudent());
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(testsupport::waitUntil([] { return shownAlert() != nullptr; }, 8000));
    platform::AlertView* alert = shownAlert();
    EXPECT_TRUE(TestDriver::findByText("提示", alert));
    EXPECT_TRUE(TestDriver::findByText("请先绑定教务系统账号", alert));
    // The layer's alert, which a screen reader hears with its title and message.
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请先绑定教务系统账号");
    const QStringList read = testsupport::readAloud(window());
    EXPECT_TRUE(read.contains("提示") && read.contains("请先绑定教务系统账号")) << read.join(" | ").toStdString();
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "取消");
    ASSERT_TRUE(TestDriver::tapText("确定", alert));
    TestDriver::processEvents();

    auto* form = qobject_cast<BindingViewController*>(nav()->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "教务处账号");
    EXPECT_TRUE(form->forJwch());
    ASSERT_TRUE(TestDriver::type(form->nameCell()->textField(), "20260002"));
    ASSERT_TRUE(TestDriver::type(form->passwordCell()->textField(), "jwch pass 2"));
    ASSERT_TRUE(TestDriver::tap(form->subBtn()));

    ASSERT_TRUE(testsupport::waitUntil([&] { return nav()->topViewController() == screen; }, 8000));
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_EQ(requestsTo(kGetKbinfo).size(), 2);
    EXPECT_EQ(titleText(screen), "第1周(本周)");
    EXPECT_EQ(shownAlert(), nullptr);
    // The second student's term has no courses yet; the week is there.
    EXPECT_EQ(headerTexts(screen).first(), "7/周一");
}

// "取消" on the not-bound alert and "退出" on any other failure leave the
// timetable; "重新请求" asks again with the overlay.
TEST_F(TimetableTest, FailureAlertsLeaveOrRetry)
{
    ASSERT_TRUE(loginSecondStudent());
    openTimetable();
    ASSERT_TRUE(testsupport::waitUntil([] { return shownAlert() != nullptr; }, 8000));
    ASSERT_TRUE(TestDriver::tapText("取消", shownAlert()));
    TestDriver::processEvents();
    EXPECT_EQ(nav()->viewControllers().size(), 1);

    ASSERT_TRUE(loginDemoStudent());
    standin::ScriptedReply busy;
    busy.code = 7;
    busy.message = QStringLiteral("系统维护中");
    m_servers.scriptNextReplies(kGetKbinfo, {busy, busy});
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(testsupport::waitUntil([] { return shownAlert() != nullptr; }, 8000));
    platform::AlertView* alert = shownAlert();
    EXPECT_TRUE(TestDriver::findByText("系统维护中", alert));
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "退出");
    ASSERT_TRUE(TestDriver::tapText("重新请求", alert));
    TestDriver::processEvents();
    EXPECT_EQ(busyOverlays(screen), 1);
    ASSERT_TRUE(testsupport::waitUntil([] { return shownAlert() != nullptr; }, 8000));
    EXPECT_EQ(requestsTo(kGetKbinfo).size(), 3);
    ASSERT_TRUE(TestDriver::tapText("退出", shownAlert()));
    TestDriver::processEvents();
    EXPECT_EQ(nav()->viewControllers().size(), 1);
}

// A successful answer whose "ReturnObj" is no dictionary leaves the shown
// timetable, the held one and the cache as they were.
TEST_F(TimetableTest, AnswerWithoutDictionaryLeavesTheTimetable)
{
    ASSERT_TRUE(loginDemoStudent());
    cacheTimetable(termTimetable(QDate(2026, 9, 7), 3, {course(1, "缓存课", 1, 1, 2)}));
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));
    const QStringList shown = courseTitles(screen);
    const QVariant held = CurriculumDataManager::sharedInstance().dataInfo();
    ASSERT_TRUE(shown.contains(kTerm1Monday));

    for (const QJsonValue& odd : {QJsonValue(QJsonArray{}), QJsonValue(QJsonValue::Null), QJsonValue("课表"),
                                  QJsonValue(5)}) {
        scriptTimetable(odd);
        screen->bindingSuccess();
        ASSERT_TRUE(waitForFetch(screen));
        EXPECT_EQ(courseTitles(screen), shown);
        EXPECT_EQ(CurriculumDataManager::sharedInstance().dataInfo(), held);
        EXPECT_EQ(shownAlert(), nullptr);
    }
    CurriculumDataManager::sharedInstance().initialLocalData();
    EXPECT_EQ(CurriculumDataManager::sharedInstance().dataInfo(), held);
}
