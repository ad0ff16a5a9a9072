#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace platform {
class ViewController;
}

// The one holder of the university's menu configuration: fetched from the
// campus server, cached per student, published through
// ziZavidadureDataInfoChanged, with the student's picked applications kept in
// user defaults and the opening of an application by its action name.
//
// Everything the manager holds belongs to one student: when another student
// is logged in than the one it was loaded for, it loads again for the new
// one before it answers, so one student's picks are never judged against, or
// stored under, another's menu.
class ZiZavidadureAppConfigManager : public QObject {
    Q_OBJECT
public:
    static ZiZavidadureAppConfigManager& sharedInstance();

    // The menu configuration ("ReturnObj" of the menu operation), or none.
    QVariant ziZavidadureDataInfo();
    // Every assignment notifies, even with the same value.
    void setZiZavidadureDataInfo(const QVariant& dataInfo);

    QStringList userPickedApps();
    bool refreshing() const { return m_refreshing; }

    void initialLocalData();
    void refreshLocalKeltoAppMenuInfo();
    void refreshLocalKeltoAppMenuInfoIfNeccessary();

    void initialAndSaveUserPickedAppsFromEntry(const QStringList& actionNames);
    static QStringList appsActionNamesFromAppInfoEntry(const QVariant& entry);

    // The action table: action name -> a copy of its leaf.
    QVariantMap actionInfoItemForActionName(const QString& actionName);
    QVariantMap actionInfoItems();
    static QVariantMap actionInfoItemsInEntry(const QVariant& entry);

    // Sections of the menu (but "020000") with their leaves flattened.
    QVariantList allApps();
    static QVariantList entryOfActionInfoItemsInEntry(const QVariant& entry);

    // The picked leaves followed by the "more" item.
    QVariantList getUserCheckedAppEntry();
    QVariantList appInfoEntryFromAppsActionNames(const QStringList& actionNames);
    void clearNonUseApp(const QStringList& actionNames);

    bool findAppsInUserPickedApps(const QVariant& app);
    void addUserPicedApps(const QVariant& app);
    void deleteUserPicedApps(const QVariant& app);
    void moveUserPicedAppFromIndex(int fromIndex, int toIndex);
    void saveUserPickedApps();

    static void registerUserPickedDefaults();

    // Opens the application of an action name: its native screen, or its web
    // address in the bridge web view. A name without a leaf opens nothing.
    void gotoActionForActionName(const QString& actionName, platform::ViewController* fromViewController);
    void gotoActionForActionInfoItem(const QVariant& item, platform::ViewController* fromViewController);

    // The address a leaf opens in the web view: signed with "cli" when it is
    // on the app's own hosts, unchanged when it is another http(s) address,
    // empty when the leaf has nothing the app may open.
    static QString webAddressForActionInfoItem(const QVariant& item);

    // User-defaults keys of the current student.
    static QString userPickedAppsKey();
    static QString userPickedKey();

signals:
    void ziZavidadureDataInfoChanged(const QVariant& dataInfo);

private:
    ZiZavidadureAppConfigManager();
    static QString currentUserId();
    // Loads again when the student logged in is not the one loaded for.
    void followCurrentUser();
    // A successful menu reply for the student it was asked for.
    void applyMenuInfo(const QVariant& returnObj);
    void storeUserPickedApps();
    QStringList& pickedList();

    QVariant m_dataInfo;
    std::optional<QStringList> m_userPickedApps;   // none until loaded
    std::optional<QVariantMap> m_actionInfo;       // built from m_dataInfo on demand
    std::optional<QVariantList> m_allApps;
    bool m_refreshing = false;
    std::optional<QString> m_loadedUserId;         // the student the state belongs to
};
