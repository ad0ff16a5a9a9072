#include "timetable/CurriculumDataManager.h"

#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/UserDefaults.h"

namespace {

QString currentUserId()
{
    const auto user = UserInfoManager::sharedInstance().user();
    return user ? user->notice_uid : QStringLiteral("(null)");
}

} // namespace

CurriculumDataManager& CurriculumDataManager::sharedInstance()
{
    static CurriculumDataManager* instance = new CurriculumDataManager;
    return *instance;
}

CurriculumDataManager::CurriculumDataManager()
{
    m_ioQueue.setObjectName(QStringLiteral("com.resetLocalNotification.CurriculumDataManager"));
    m_ioQueue.setMaxThreadCount(1);
}

void CurriculumDataManager::setCurriculumDataInfo(const QVariant& dataInfo)
{
    const bool isTimetable = dataInfo.typeId() == QMetaType::QVariantMap;
    // A reply that carries something else (a list, a number, JSON null) is
    // not a timetable: the screens would read it as an empty one.
    if (!isTimetable && dataInfo.isValid() && !dataInfo.isNull())
        return;
    m_dataInfo = isTimetable ? dataInfo : QVariant();
    emit dataInfoChanged(m_dataInfo);
    KXDataCacheManager::saveCurrentUserCurriculumDataInfoCacheWithData(m_dataInfo);
}

QMetaObject::Connection CurriculumDataManager::observeDataInfo(QObject* context,
                                                               std::function<void(const QVariant&)> observer)
{
    observer(m_dataInfo);
    return connect(this, &CurriculumDataManager::dataInfoChanged, context, observer, Qt::DirectConnection);
}

void CurriculumDataManager::initialLocalData()
{
    const QVariant cached = KXDataCacheManager::dataInfoCacheWithCurriculumDataInfo();
    m_dataInfo = cached.typeId() == QMetaType::QVariantMap ? cached : QVariant();
    emit dataInfoChanged(m_dataInfo);
    registerCurriculumUserPickedDefaults();
}

void CurriculumDataManager::registerCurriculumUserPickedDefaults()
{
    platform::UserDefaults::standardUserDefaults().registerDefaults({
        {userPickedAppsKey(),
         QVariantMap{{QStringLiteral("isCurrentDate"), false},
                     {QStringLiteral("kHourKey"), QStringLiteral("21")},
                     {QStringLiteral("kMinuteKey"), QStringLiteral("00")}}},
        {userPickedSwitchOnKey(), true},
    });
}

bool CurriculumDataManager::switchControlOn()
{
    return platform::UserDefaults::standardUserDefaults().objectForKey(userPickedSwitchOnKey()).toBool();
}

QVariantMap CurriculumDataManager::curriculumUserPickedInfo()
{
    return platform::UserDefaults::standardUserDefaults().objectForKey(userPickedAppsKey()).toMap();
}

QString CurriculumDataManager::userPickedAppsKey()
{
    return QStringLiteral("%1_kCurriculumUserPickedAppsKey").arg(currentUserId());
}

QString CurriculumDataManager::userPickedSwitchOnKey()
{
    return QStringLiteral("%1_kCurriculumUserPickedSwitchOnKey").arg(currentUserId());
}
