/*
 * Loads one property list into a process-wide instance and serves its values through getters. The
 * first call to sharedInstance() runs the private constructor. It picks the list's path from the
 * command line, then the environment, then the bundled resource, and passes the parsed map to
 * initialAppConfigs. initialAppConfigs reads the top-level values, then takes each group's entry
 * named after the group plus "_Publish" or "_Test", as the publish flag chooses. A missing file,
 * group or key leaves an empty string or false. The upload endpoint is worked out on each call
 * rather than stored.
 */
#include "core/KXAppMainConfigManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using platform::availableStringValue;

KXAppMainConfigManager& KXAppMainConfigManager::sharedInstance()
{
    // The first call runs configurationPath() and the file read; later changes to the arguments or
    // the environment are not seen.
    static KXAppMainConfigManager instance; // thread-safe once-guard
    return instance;
}

QString KXAppMainConfigManager::configurationPath()
{
    const QStringList args = QCoreApplication::arguments();
    // Only the first "--config" counts. A trailing "--config" with no value (args [app, --config]:
    // i=1, i+1=2 is not < 2) falls through to the environment.
    const qsizetype i = args.indexOf(QStringLiteral("--config"));
    if (i >= 0 && i + 1 < args.size())
        return args.at(i + 1);
    // An unset variable and an empty one are treated alike.
    const QString fromEnv = qEnvironmentVariable("CAMPUS_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return platform::Bundle::pathForResource(QStringLiteral("KXAppMainConfig"), QStringLiteral("plist"));
}

KXAppMainConfigManager::KXAppMainConfigManager()
{
    const QString path = configurationPath();
    // With no path, or a failed read, the map is empty, so every field keeps its empty or false
    // default.
    const auto list = path.isEmpty() ? std::nullopt : platform::readPlistFile(path);
    initialAppConfigs(list ? list->toMap() : QVariantMap());
    // A relative CA path is taken from the list's own folder.
    if (!m_extraCaFile.isEmpty() && QFileInfo(m_extraCaFile).isRelative() && !path.isEmpty())
        m_extraCaFile = QFileInfo(path).dir().filePath(m_extraCaFile);
}

KXAppMainConfigManager::KXAppMainConfigManager(const QVariantMap& list)
{
    // No CA path resolution here: a relative path in a test list stays as written.
    initialAppConfigs(list);
}

void KXAppMainConfigManager::initialAppConfigs(const QVariantMap& list)
{
    m_isPublish = platform::boolValue(list.value(QStringLiteral("KX_App_Main_Is_Publish")));
    m_channel = availableStringValue(list.value(QStringLiteral("KX_App_Main_channel")));
    m_schoolName = availableStringValue(list.value(QStringLiteral("KX_App_School_Name")));
    m_extraCaFile = availableStringValue(list.value(QStringLiteral("KX_App_Extra_CA_File")));

    // With the flag set, the group "KX_App_Main_Host" is read from
    // list["KX_App_Main_Host"]["KX_App_Main_Host_Publish"].
    const QString suffix = m_isPublish ? QStringLiteral("_Publish") : QStringLiteral("_Test");
    auto entry = [&](const QString& group) {
        // A missing group yields an invalid variant, whose toMap() is empty, so the lookup gives
        // an invalid value instead of failing.
        return list.value(group).toMap().value(group + suffix);
    };

    m_secretCode = availableStringValue(entry(QStringLiteral("KX_App_Main_Secrect_Code")));

    const QVariantMap push = entry(QStringLiteral("KX_Jpush_Config")).toMap();
    m_jpushAppKey = availableStringValue(push.value(QStringLiteral("KX_Jpush_appKey")));
    m_jpushChannel = availableStringValue(push.value(QStringLiteral("KX_Jpush_channel")));
    m_jpushIsProduction = platform::boolValue(push.value(QStringLiteral("KX_Jpush_isProduction")));
    m_jpushEndpoint = availableStringValue(push.value(QStringLiteral("KX_Jpush_Endpoint")));

    const QVariantMap analytics = entry(QStringLiteral("KX_UMeng_Config")).toMap();
    m_umengAppKey = availableStringValue(analytics.value(QStringLiteral("KX_UMeng_appKey")));
    m_umengChannel = availableStringValue(analytics.value(QStringLiteral("KX_UMeng_channel")));

    const QVariantMap hosts = entry(QStringLiteral("KX_App_Main_Host")).toMap();
    m_host1 = availableStringValue(hosts.value(QStringLiteral("KX_App_Main_Host_1")));
    m_host2 = availableStringValue(hosts.value(QStringLiteral("KX_App_Main_Host_2")));
    m_uploadEndpoint = availableStringValue(hosts.value(QStringLiteral("KX_Upload_Endpoint")));

    // Empty push and analytics channels fall back to the main channel, so they are set whenever
    // that one is.
    if (m_jpushChannel.isEmpty())
        m_jpushChannel = m_channel;
    if (m_umengChannel.isEmpty())
        m_umengChannel = m_channel;
}

QString KXAppMainConfigManager::KX_Upload_Endpoint() const
{
    if (!m_uploadEndpoint.isEmpty())
        return m_uploadEndpoint;
    // Trailing slashes are trimmed so the path joins cleanly: "h//" becomes "h", then "h/upload".
    // An empty host gives an empty string, never a bare "/upload".
    QString host = m_host2;
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host.isEmpty() ? QString() : host + QStringLiteral("/upload");
}
