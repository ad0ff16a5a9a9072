#include "core/KXDataCacheManager.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/CurriculumDataManager.h"

#include <QObject>

// The manager holds one timetable per student, tells observers at once and
// synchronously, and caches only dictionaries.
TEST_F(TimetableTest, DataManagerPublishesAndCachesPerStudent)
{
    CurriculumDataManager& manager = CurriculumDataManager::sharedInstance();
    ASSERT_TRUE(loginDemoStudent());
    manager.initialLocalData();
    EXPECT_FALSE(manager.dataInfo().isValid());

    QList<QVariant> seen;
    auto observer = std::make_unique<QObject>();
    manager.observeDataInfo(observer.get(), [&](const QVariant& value) { seen.append(value); });
    ASSERT_EQ(seen.size(), 1);   // the current value at once

    const QVariantMap first = termTimetable(QDate(2026, 9, 7), 2).toVariantMap();
    manager.setCurriculumDataInfo(first);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.last(), QVariant(first));
    EXPECT_EQ(KXDataCacheManager::dataInfoCacheWithCurriculumDataInfo(), QVariant(first));

    // Nil clears what is held and keeps the file; other shapes change nothing.
    manager.setCurriculumDataInfo(QVariant());
    EXPECT_FALSE(manager.dataInfo().isValid());
    manager.setCurriculumDataInfo(QVariantList{1, 2});
    manager.setCurriculumDataInfo(QStringLiteral("课表"));
    EXPECT_EQ(seen.size(), 3);
    EXPECT_FALSE(manager.dataInfo().isValid());
    manager.initialLocalData();
    EXPECT_EQ(manager.dataInfo(), QVariant(first));

    // An observer that is gone hears nothing more.
    const qsizetype before = seen.size();
    observer.reset();
    manager.setCurriculumDataInfo(first);
    EXPECT_EQ(seen.size(), before);

    // The reminder defaults, registered under the student's keys.
    EXPECT_EQ(CurriculumDataManager::userPickedAppsKey(), "20001_kCurriculumUserPickedAppsKey");
    EXPECT_EQ(CurriculumDataManager::userPickedSwitchOnKey(), "20001_kCurriculumUserPickedSwitchOnKey");
    EXPECT_TRUE(CurriculumDataManager::switchControlOn());
    EXPECT_EQ(CurriculumDataManager::curriculumUserPickedInfo(),
              (QVariantMap{{"isCurrentDate", false}, {"kHourKey", "21"}, {"kMinuteKey", "00"}}));

    // Another student reads only their own file.
    ASSERT_TRUE(loginSecondStudent());
    manager.initialLocalData();
    EXPECT_FALSE(manager.dataInfo().isValid());
    EXPECT_EQ(manager.ioQueue()->maxThreadCount(), 1);
    EXPECT_EQ(manager.ioQueue()->objectName(), "com.resetLocalNotification.CurriculumDataManager");
}
