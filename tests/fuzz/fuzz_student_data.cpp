// What the campus server sends and the caches keep for one student: the menu
// configuration and the picks judged against it, the timetable shown on its
// grid with its "/Date(…)/" dates, and the student summary on the me tab.
// Everything reads without fault, and without a menu list no pick is dropped.
#include "account/NewMeViewController.h"
#include "core/GVGlobalConfig.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/scrolling/TableView.h"
#include "tests/fuzz/FuzzSupport.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumViewController.h"

#include <QCoreApplication>

namespace {

CurriculumViewController* g_timetable = nullptr;
NewMeViewController* g_me = nullptr;

// Every text in the value as a server date, up to a depth.
void readDates(const QVariant& value, const QVariant& previous, int depth = 0)
{
    if (depth > 8)
        return;
    if (value.typeId() == QMetaType::QString) {
        (void)GVGlobalConfig::formattingToDate(value.toString());
        (void)CurriculumViewController::serverDay(value.toString());
        (void)CurriculumViewController::checkIfCurrentWeekWithBeginDate(previous, value);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        QVariant last;
        for (const QVariant& v : value.toMap()) {
            readDates(v, last, depth + 1);
            last = v;
        }
    } else if (value.typeId() == QMetaType::QVariantList) {
        QVariant last;
        for (const QVariant& v : value.toList()) {
            readDates(v, last, depth + 1);
            last = v;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Widgets);
    g_timetable = new CurriculumViewController;
    g_timetable->view()->resize(375, 603);
    g_me = new NewMeViewController;
    g_me->view()->resize(375, 554);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QVariant> value = platform::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    const QVariantMap map = value->toMap();

    // The menu and the picks.
    auto& menu = ZiZavidadureAppConfigManager::sharedInstance();
    const QStringList picks = ZiZavidadureAppConfigManager::appsActionNamesFromAppInfoEntry(
        map.value(QStringLiteral("SelfMenuList")));
    menu.setZiZavidadureDataInfo(QVariant());
    menu.initialAndSaveUserPickedAppsFromEntry(picks);
    const QStringList before = menu.userPickedApps();
    menu.setZiZavidadureDataInfo(*value);
    for (const QVariant& leaf : ZiZavidadureAppConfigManager::entryOfActionInfoItemsInEntry(map.value(QStringLiteral("MenuList"))))
        (void)ZiZavidadureAppConfigManager::webAddressForActionInfoItem(leaf);
    (void)menu.allApps();
    (void)menu.getUserCheckedAppEntry();
    if (map.value(QStringLiteral("MenuList")).typeId() != QMetaType::QVariantList)
        fuzz::check(menu.userPickedApps() == before, "picks were dropped without a menu list");

    // The timetable on its grid, and every text as a date.
    CurriculumDataManager::sharedInstance().setCurriculumDataInfo(*value);
    readDates(*value, QVariant());

    // The summary on the me tab.
    g_me->reloadStudentInfoData(map);
    g_me->tableView()->layoutIfNeeded();
    QCoreApplication::sendPostedEvents();
    return 0;
}
