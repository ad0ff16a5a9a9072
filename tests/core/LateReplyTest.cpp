// Replies that come after their student signed out and another logged in:
// nothing of the first student's lands with the second, and nothing is
// written for a student who is gone.
#include "account/NewMeViewController.h"
#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "core/UserLogout.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "notices/ChatListCacheWriter.h"
#include "notices/ChatListViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/RequestManager.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumViewController.h"
#include "tests/support/MenuFixture.h"

#include <QFile>
#include <QImage>

namespace {

const QString kFirst = "20001";    // notice uids of the two students
const QString kSecond = "20002";

bool allAnswered()
{
    return platform::RequestManager::sharedManager().requestsInFlight() == 0 && ChatListCacheWriter::isIdle();
}

struct LateReply {
    const char* what;
    QString path;                                    // the request answered late
    std::function<void(MenuTest&)> ask;              // sends it as the first student
    QString cache;                                   // the per-user cache it would write
    std::function<QString()> leftOver = [] { return QString(); };   // anything else it left
};

class LateReplyTest : public MenuTest {};

} // namespace

TEST_F(LateReplyTest, AReplyForAStudentWhoLeftWritesNothing)
{
    const standin::ScriptedReply late{standin::ScriptedReply::Kind::Delay, 0, {}, {}, 400};
    const LateReply cases[] = {
        {"timetable", "/ajax/AjaxKbgl/GetKbinfo",
         [](MenuTest& t) { t.nav()->pushViewController(new CurriculumViewController, false); },
         "CurriculumDataInfo",
         [] {
             return CurriculumDataManager::sharedInstance().dataInfo().isValid() ? QString("the timetable is held")
                                                                                   : QString();
         }},
        {"notice groups", "/notice/group",
         [](MenuTest& t) { t.nav()->pushViewController(new ChatListViewController, false); }, "chatlist"},
        {"menu and picks", "/ajax/AjaxSystem/GetKeltoAppMenuInfo",
         [](MenuTest&) { ZiZavidadureAppConfigManager::sharedInstance().refreshLocalKeltoAppMenuInfo(); },
         "UniversityDataInfo",
         [] {
             const auto& defaults = platform::UserDefaults::standardUserDefaults();
             return defaults.arrayForKey(kSecond + "_UserPickedAppsActionNames").isEmpty() ? QString()
                                                                                           : QString("picks stored");
         }},
        {"student summary", "/ajax/AjaxSystem/GetStudentSimpleInfo",
         [](MenuTest& t) { t.nav()->pushViewController(new NewMeViewController, false); }, "StudentSimpleInfo"},
        {"avatar", "/ajax/AjaxSystem/UploadAvatar",
         [](MenuTest& t) {
             auto* me = new NewMeViewController;
             t.nav()->pushViewController(me, false);
             // The summary first (answered at once), then the picture.
             ASSERT_TRUE(testsupport::waitUntil(allAnswered, 8000));
             QFile::remove(KXDataCacheManager::pathForUserId(kFirst, "StudentSimpleInfo"));
             QImage picture(40, 40, QImage::Format_RGB32);
             picture.fill(Qt::blue);
             me->uploadAvatarImage(picture);
         },
         "StudentSimpleInfo"},
    };
    for (const LateReply& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loginDemoStudent());
        m_servers.scriptNextReplies(c.path, {late});
        c.ask(*this);
        ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount(c.path) > 0; }, 8000));

        UserLogout::logout();
        ASSERT_TRUE(loginSecondStudent());
        ASSERT_EQ(UserInfoManager::sharedInstance().currentUserId(), kSecond);
        ASSERT_TRUE(testsupport::waitUntil(allAnswered, 8000));

        for (const QString& student : {kFirst, kSecond})
            EXPECT_FALSE(KXDataCacheManager::dataCacheWithUserId(student, c.cache).isValid()) << student.toStdString();
        EXPECT_TRUE(c.leftOver().isEmpty()) << c.leftOver().toStdString();

        // The next case starts from nothing.
        nav()->popToRootViewControllerAnimated(false);
        m_servers.clearRequests();
        UserLogout::logout();
    }
}
