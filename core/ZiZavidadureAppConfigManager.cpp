/*
 * Holds the menu configuration of the app grid for the logged-in student, together with that
 * student's picked app action names. The configuration comes either from a per-user cache or from
 * the menu request, and the picks are kept in user defaults under keys that carry the user id. Two
 * lookup tables are built lazily from the configuration: action name to leaf item, and sections
 * with their leaves flattened. Most entry points call followCurrentUser first, which reloads
 * everything once the student has changed since the last load. Replies that arrive for a student
 * who is no longer current are dropped.
 */
#include "core/ZiZavidadureAppConfigManager.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/WebViewLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"

#include <QPointer>
#include <QUrl>

namespace {

// A section whose Code equals this is left out of allApps.
const QString kExcludedSectionCode = QStringLiteral("020000");

QString text(const QVariantMap& item, const char* key)
{
    return platform::availableStringValue(item.value(QLatin1String(key)));
}

// IsLeaf is read as a boolean. A branch that is not a leaf holds its items under ChildMenuList.
bool isLeaf(const QVariantMap& item)
{
    return platform::boolValue(item.value(QStringLiteral("IsLeaf")));
}

bool isDictionary(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

// True only for a dictionary whose MenuList is a list. Unknown picks are pruned only in that case.
bool hasMenuList(const QVariant& dataInfo)
{
    return isDictionary(dataInfo)
        && dataInfo.toMap().value(QStringLiteral("MenuList")).typeId() == QMetaType::QVariantList;
}

// This tile is appended after the picked apps in getUserCheckedAppEntry, marked by its pkgType and
// set as not movable.
QVariantMap moreItem()
{
    return {
        {QStringLiteral("name"), QStringLiteral("更多")},
        {QStringLiteral("iconUrl"), QStringLiteral("app_menu_add")},
        {QStringLiteral("pkgType"), QStringLiteral("moreItem")},
        {QStringLiteral("movable"), false},
    };
}

} // namespace

ZiZavidadureAppConfigManager& ZiZavidadureAppConfigManager::sharedInstance()
{
    // Created on first use and never deleted, so `this` stays valid inside request callbacks.
    static ZiZavidadureAppConfigManager* instance = new ZiZavidadureAppConfigManager;
    return *instance;
}

ZiZavidadureAppConfigManager::ZiZavidadureAppConfigManager() = default;

QString ZiZavidadureAppConfigManager::currentUserId()
{
    // Uses the record's notice_uid even when the manager does not count the student as logged in.
    // With no record, the id is a null string.
    const auto user = UserInfoManager::sharedInstance().user();
    return user ? user->notice_uid : QString();
}

QString ZiZavidadureAppConfigManager::userPickedAppsKey()
{
    const QString uid = currentUserId();
    // Example: with no record the key is "(null)_UserPickedAppsActionNames", so each student, and
    // the logged-out state, has its own list.
    return QStringLiteral("%1_UserPickedAppsActionNames").arg(uid.isNull() ? QStringLiteral("(null)") : uid);
}

QString ZiZavidadureAppConfigManager::userPickedKey()
{
    const QString uid = currentUserId();
    // This flag becomes true once the student edits the picks by hand, through saveUserPickedApps.
    return QStringLiteral("%1_UserPicked").arg(uid.isNull() ? QStringLiteral("(null)") : uid);
}

void ZiZavidadureAppConfigManager::registerUserPickedDefaults()
{
    // These defaults are registered per user because the keys carry the current id: an empty list
    // and a flag that is not set.
    platform::UserDefaults::standardUserDefaults().registerDefaults({
        {userPickedAppsKey(), QVariantList()},
        {userPickedKey(), false},
    });
}

void ZiZavidadureAppConfigManager::followCurrentUser()
{
    // Does nothing before the first load, while m_loadedUserId is unset. After that, any change of
    // id reloads the cache and the picks.
    if (m_loadedUserId && *m_loadedUserId != currentUserId())
        initialLocalData();
}

QVariant ZiZavidadureAppConfigManager::ziZavidadureDataInfo()
{
    followCurrentUser();
    return m_dataInfo;
}

QStringList ZiZavidadureAppConfigManager::userPickedApps()
{
    followCurrentUser();
    // Gives an empty list while the picks have not been loaded.
    return m_userPickedApps.value_or(QStringList());
}

void ZiZavidadureAppConfigManager::setZiZavidadureDataInfo(const QVariant& dataInfo)
{
    m_dataInfo = dataInfo;
    // The tables belong to the configuration they were built from.
    m_actionInfo.reset();
    m_allApps.reset();
    // Observers receive the new value after the tables are reset, so a call back into
    // actionInfoItems or allApps rebuilds from that value.
    emit ziZavidadureDataInfoChanged(m_dataInfo);
}

QStringList& ZiZavidadureAppConfigManager::pickedList()
{
    // Creates the list on first write so that callers can edit it in place. userPickedApps reads
    // this same storage.
    if (!m_userPickedApps)
        m_userPickedApps = QStringList();
    return *m_userPickedApps;
}

void ZiZavidadureAppConfigManager::storeUserPickedApps()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Unlike saveUserPickedApps, this leaves the edited flag alone, so the list still counts as a
    // default and not as the student's choice.
    defaults.setObject(userPickedAppsKey(), QVariant(pickedList()));
    defaults.synchronize();
}

void ZiZavidadureAppConfigManager::initialLocalData()
{
    // Set first: observers of the change below may call back into the manager.
    m_loadedUserId = currentUserId();
    // The new student's keys are registered before they are read below.
    registerUserPickedDefaults();
    // Cleared before the change is emitted, so an observer reading the picks gets an empty list
    // and not the previous student's picks.
    m_userPickedApps.reset();
    setZiZavidadureDataInfo(KXDataCacheManager::dataInfoCacheWithCurrentUserUniversityDataInfo());

    auto& defaults = platform::UserDefaults::standardUserDefaults();
    QStringList picked;
    for (const QVariant& name : defaults.arrayForKey(userPickedAppsKey()))
        picked << platform::availableStringValue(name);
    const bool edited = defaults.boolForKey(userPickedKey());
    // Defaults are seeded only for a student who never edited and has no stored picks: the action
    // names in the cached SelfMenuList are stored. A list the student edited down to empty stays
    // empty.
    if (!edited && picked.isEmpty() && isDictionary(m_dataInfo)) {
        picked = appsActionNamesFromAppInfoEntry(m_dataInfo.toMap().value(QStringLiteral("SelfMenuList")));
        m_userPickedApps = picked;
        storeUserPickedApps();
    }
    m_userPickedApps = picked;
}

void ZiZavidadureAppConfigManager::applyMenuInfo(const QVariant& returnObj)
{
    if (!isDictionary(returnObj))
        return;   // keep the configuration held rather than publish an unusable one
    // A reply that arrives before any load starts tracking the current student from this point.
    if (!m_loadedUserId)
        m_loadedUserId = currentUserId();
    // The picks are seeded before the configuration is published, so observers of the change
    // already see them. Seeding is skipped when the student has edited the picks or already has
    // some.
    initialAndSaveUserPickedAppsFromEntry(
        appsActionNamesFromAppInfoEntry(returnObj.toMap().value(QStringLiteral("SelfMenuList"))));
    setZiZavidadureDataInfo(returnObj);
    // The configuration is cached so that the next initialLocalData for this student starts from
    // it.
    KXDataCacheManager::saveCurrentUserUniversityDataInfoCacheWithData(returnObj);
}

void ZiZavidadureAppConfigManager::refreshLocalKeltoAppMenuInfo()
{
    followCurrentUser();
    // Only one refresh runs at a time. A call made while a request is out returns without asking
    // again.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const QString requester = currentUserId();
    KXAPIManager::apiGetKeltoAppMenuInfoCompletionHandler(
        [this, requester](const platform::RequestError& error, const QVariant& reply, bool,
                          const platform::RequestHandle&) {
            // Cleared on every reply, whether it failed or not, so that a later call can ask
            // again.
            m_refreshing = false;
            if (error) {
                // A failed request keeps the configuration already held and only shows the network
                // message.
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            // A reply for a student who is no longer the one logged in.
            if (requester != currentUserId())
                return;
            const QVariantMap envelope = reply.toMap();
            // On success, ReturnObj is applied. Otherwise the server's Msg is shown as a toast.
            if (platform::boolValue(envelope.value(QStringLiteral("Success")))) {
                applyMenuInfo(envelope.value(QStringLiteral("ReturnObj")));
                return;
            }
            showToastMessag(text(envelope, "Msg"));
        });
}

void ZiZavidadureAppConfigManager::refreshLocalKeltoAppMenuInfoIfNeccessary()
{
    followCurrentUser();
    // Asks the server only while no configuration is held. A cached configuration is not refreshed
    // by this call.
    if (!isDictionary(m_dataInfo))
        refreshLocalKeltoAppMenuInfo();
}

void ZiZavidadureAppConfigManager::initialAndSaveUserPickedAppsFromEntry(const QStringList& actionNames)
{
    // Once the student has edited the picks, the server's default list never replaces them.
    if (platform::UserDefaults::standardUserDefaults().boolForKey(userPickedKey()))
        return;
    // Existing non-empty picks are kept. Only a missing or empty list is seeded.
    if (m_userPickedApps && !m_userPickedApps->isEmpty())
        return;
    m_userPickedApps = actionNames;
    storeUserPickedApps();
}

QStringList ZiZavidadureAppConfigManager::appsActionNamesFromAppInfoEntry(const QVariant& entry)
{
    QStringList names;
    // Keeps the items' order. An entry that is not a list gives no names.
    for (const QVariant& item : entry.toList()) {
        // An entry without an action name has no place in the picked list.
        const QString name = text(item.toMap(), "CmdAction");
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QVariantMap ZiZavidadureAppConfigManager::actionInfoItemsInEntry(const QVariant& entry)
{
    QVariantMap table;
    for (const QVariant& value : entry.toList()) {
        if (!isDictionary(value))
            continue;
        const QVariantMap item = value.toMap();
        // Leaves are keyed by CmdAction, and branches are walked recursively through
        // ChildMenuList, so leaves at any depth are found. When two leaves share a name, the later
        // one in walk order wins because insert replaces.
        if (isLeaf(item)) {
            const QString name = text(item, "CmdAction");
            if (!name.isEmpty())
                table.insert(name, item);
        } else {
            const QVariantMap children = actionInfoItemsInEntry(item.value(QStringLiteral("ChildMenuList")));
            for (auto it = children.begin(); it != children.end(); ++it)
                table.insert(it.key(), it.value());
        }
    }
    return table;
}

QVariantMap ZiZavidadureAppConfigManager::actionInfoItems()
{
    if (!m_actionInfo) {
        if (!isDictionary(m_dataInfo))
            return {};   // built once a configuration is held
        // Built from MenuList once and cached until setZiZavidadureDataInfo resets it.
        m_actionInfo = actionInfoItemsInEntry(m_dataInfo.toMap().value(QStringLiteral("MenuList")));
    }
    return *m_actionInfo;
}

QVariantMap ZiZavidadureAppConfigManager::actionInfoItemForActionName(const QString& actionName)
{
    followCurrentUser();
    // An unknown name gives an empty map, which callers treat as not found.
    return actionInfoItems().value(actionName).toMap();
}

QVariantList ZiZavidadureAppConfigManager::entryOfActionInfoItemsInEntry(const QVariant& entry)
{
    // Flattens the tree into its leaves in depth-first order. Branch items are dropped and values
    // that are not dictionaries are skipped.
    QVariantList leaves;
    for (const QVariant& value : entry.toList()) {
        if (!isDictionary(value))
            continue;
        const QVariantMap item = value.toMap();
        if (isLeaf(item))
            leaves << item;
        else
            leaves << entryOfActionInfoItemsInEntry(item.value(QStringLiteral("ChildMenuList")));
    }
    return leaves;
}

QVariantList ZiZavidadureAppConfigManager::allApps()
{
    followCurrentUser();
    if (!isDictionary(m_dataInfo))
        return {};
    // Built once per configuration. Each section keeps its own fields, but its ChildMenuList is
    // replaced by the flat list of its leaves.
    if (!m_allApps) {
        QVariantList sections;
        for (const QVariant& value : m_dataInfo.toMap().value(QStringLiteral("MenuList")).toList()) {
            if (!isDictionary(value))
                continue;
            QVariantMap section = value.toMap();
            if (text(section, "Code") == kExcludedSectionCode)
                continue;
            section.insert(QStringLiteral("ChildMenuList"),
                           entryOfActionInfoItemsInEntry(section.value(QStringLiteral("ChildMenuList"))));
            sections << section;
        }
        m_allApps = sections;
    }
    return *m_allApps;
}

QVariantList ZiZavidadureAppConfigManager::appInfoEntryFromAppsActionNames(const QStringList& actionNames)
{
    QVariantList leaves;
    QStringList unknown;
    // Known picks come back as full leaf items in pick order. Names missing from the table are
    // collected separately.
    const QVariantMap table = actionInfoItems();
    for (const QString& name : actionNames) {
        const auto it = table.constFind(name);
        if (it != table.constEnd())
            leaves << *it;
        else
            unknown << name;
    }
    // Without a configuration, or one without its menu, nothing is known;
    // judging the picks then would delete them all, for good.
    if (!unknown.isEmpty() && hasMenuList(m_dataInfo))
        clearNonUseApp(unknown);
    return leaves;
}

void ZiZavidadureAppConfigManager::clearNonUseApp(const QStringList& actionNames)
{
    // Drops every copy of each name, then stores the list without setting the edited flag.
    QStringList& picked = pickedList();
    for (const QString& name : actionNames)
        picked.removeAll(name);
    storeUserPickedApps();
}

QVariantList ZiZavidadureAppConfigManager::getUserCheckedAppEntry()
{
    followCurrentUser();
    QVariantList entry = appInfoEntryFromAppsActionNames(userPickedApps());
    // The more tile always comes last, after the known picks.
    entry << moreItem();
    return entry;
}

bool ZiZavidadureAppConfigManager::findAppsInUserPickedApps(const QVariant& app)
{
    followCurrentUser();
    const QString name = text(app.toMap(), "CmdAction");
    // An app without a CmdAction never counts as picked.
    return !name.isEmpty() && userPickedApps().contains(name);
}

void ZiZavidadureAppConfigManager::addUserPicedApps(const QVariant& app)
{
    followCurrentUser();
    const QString name = text(app.toMap(), "CmdAction");
    if (name.isEmpty())
        return;
    // The name goes at the end of the list, and the save marks the picks as the student's own.
    pickedList().append(name);
    saveUserPickedApps();
}

void ZiZavidadureAppConfigManager::deleteUserPicedApps(const QVariant& app)
{
    followCurrentUser();
    const QString name = text(app.toMap(), "CmdAction");
    if (name.isEmpty() || !pickedList().contains(name))
        return;
    pickedList().removeAll(name);
    saveUserPickedApps();
}

void ZiZavidadureAppConfigManager::moveUserPicedAppFromIndex(int fromIndex, int toIndex)
{
    followCurrentUser();
    QStringList& picked = pickedList();
    // Both indexes must lie inside the list; otherwise nothing moves and nothing is saved.
    // Example: with picks A B C, moving 0 to 2 gives B C A.
    if (fromIndex < 0 || fromIndex >= picked.size() || toIndex < 0 || toIndex >= picked.size())
        return;
    picked.move(fromIndex, toIndex);
    saveUserPickedApps();
}

void ZiZavidadureAppConfigManager::saveUserPickedApps()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Setting the flag stops any later seeding from SelfMenuList for this student.
    defaults.setObject(userPickedKey(), true);
    defaults.setObject(userPickedAppsKey(), QVariant(pickedList()));
    defaults.synchronize();
}

QString ZiZavidadureAppConfigManager::webAddressForActionInfoItem(const QVariant& item)
{
    // HtmlUrl is trimmed of surrounding spaces. An empty address means there is no web page.
    const QString address = text(item.toMap(), "HtmlUrl").trimmed();
    if (address.isEmpty())
        return {};
    // Addresses on the app's own host are signed. Other addresses are returned only when
    // isOpenableWebUrl accepts them; otherwise the result is empty.
    if (GVGlobalConfig::isAppOwnHostUrl(address))
        return GVGlobalConfig::signedUrlString(address);
    return GVGlobalConfig::isOpenableWebUrl(address) ? address : QString();
}

void ZiZavidadureAppConfigManager::gotoActionForActionInfoItem(const QVariant& item,
                                                               platform::ViewController* fromViewController)
{
    const QVariantMap leaf = item.toMap();
    // A command action that GVGlobalConfig starts takes precedence over any web page.
    if (GVGlobalConfig::startActionWithCmdAction(leaf.value(QStringLiteral("CmdAction")), fromViewController))
        return;
    const QString address = webAddressForActionInfoItem(leaf);
    platform::NavigationController* navigation =
        fromViewController ? fromViewController->navigationController() : nullptr;
    // Nothing opens without an address or a navigation stack to push onto.
    if (address.isEmpty() || !navigation)
        return;
    // The web screen is created by class name and pushed with animation.
    if (platform::ViewController* web =
            platform::WebViewLoader::createScreen(QStringLiteral("KXWebJsbridgeQzWebViewController"), QUrl(address)))
        navigation->pushViewController(web, true);
}

void ZiZavidadureAppConfigManager::gotoActionForActionName(const QString& actionName,
                                                           platform::ViewController* fromViewController)
{
    followCurrentUser();
    // With a configuration held, the action opens at once. An unknown name does nothing.
    if (isDictionary(m_dataInfo)) {
        const QVariantMap leaf = actionInfoItemForActionName(actionName);
        if (!leaf.isEmpty())
            gotoActionForActionInfoItem(leaf, fromViewController);
        return;
    }

    QPointer<platform::ProgressHUD> hud;
    if (fromViewController) {
        platform::NavigationController* navigation = fromViewController->navigationController();
        // The HUD covers the navigation view when there is one, and otherwise the screen's own
        // view.
        QWidget* host = navigation ? static_cast<QWidget*>(navigation->view())
                                   : static_cast<QWidget*>(fromViewController->view());
        hud = platform::ProgressHUD::showHUDAddedTo(host, true);
    }
    // Both the screen and the HUD are held weakly: if either is gone when the reply comes, it is
    // not touched.
    QPointer<platform::ViewController> from(fromViewController);
    const QString requester = currentUserId();
    KXAPIManager::apiGetKeltoAppMenuInfoCompletionHandler(
        [this, hud, from, requester, actionName](const platform::RequestError& error, const QVariant& reply,
                                                 bool, const platform::RequestHandle&) {
            // The HUD is hidden first, whatever the outcome of the request.
            if (hud)
                hud->hide(true);
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            // This request neither checks nor sets m_refreshing, so it can run alongside a
            // refresh.
            if (requester != currentUserId())
                return;
            const QVariantMap envelope = reply.toMap();
            if (!platform::boolValue(envelope.value(QStringLiteral("Success")))) {
                showToastMessag(text(envelope, "Msg"));
                return;
            }
            applyMenuInfo(envelope.value(QStringLiteral("ReturnObj")));
            // The action is looked up in the configuration just applied. If ReturnObj was not a
            // dictionary, the lookup finds nothing and nothing opens.
            const QVariantMap leaf = actionInfoItemForActionName(actionName);
            if (!leaf.isEmpty() && from)
                gotoActionForActionInfoItem(leaf, from);
        });
}
