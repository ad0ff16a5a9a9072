#include "core/GVGlobalConfig.h"

#include "core/KXAppMainConfigManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceId.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Values.h"

#include <QUrl>
#include <QVariantMap>
#include <cmath>
#include <optional>

namespace {

double g_serverTimeOffset = 0.0;   // main thread only

// The shipped bundle does not change while the app runs; reading its list
// for every request would dominate the cost of signing.
QString bundleVersion()
{
    static const QString version = platform::Bundle::bundleVersion();
    return version;
}

// The "cli" of a student, or of nobody (both none): the sign text writes
// "(null)" for a missing user, never for a record's empty field.
QString cliText(const QString& path, const std::optional<QString>& uid, const std::optional<QString>& token)
{
    const QString null = QStringLiteral("(null)");
    const QString timestamp = GVGlobalConfig::wdqNetworkTimestamp();
    const QString signText = QStringLiteral("%1&uid=%2&timestamp=%3&token=%4")
                                 .arg(path, uid.value_or(null), timestamp, token.value_or(null));
    QVariantMap cli{
        {QStringLiteral("timestamp"), timestamp},
        {QStringLiteral("sign"), platform::md5Hex(signText)},
        {QStringLiteral("ver"), bundleVersion()},
        {QStringLiteral("from"), QStringLiteral("ios")},
        {QStringLiteral("imei"), platform::deviceIdentifier()},
    };
    if (uid)
        cli.insert(QStringLiteral("uid"), *uid);
    return platform::base64(platform::compactJson(cli));
}

// Where an address's scheme and authority end in its text: the end of
// "HTTP://Host:80" in "HTTP://Host:80/a?b"; 0 without "://".
qsizetype originLength(const QString& url)
{
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0)
        return 0;
    qsizetype end = schemeEnd + 3;
    while (end < url.size() && url.at(end) != QLatin1Char('/') && url.at(end) != QLatin1Char('?')
           && url.at(end) != QLatin1Char('#'))
        ++end;
    return end;
}

// The first of the base addresses whose scheme, host and port the address
// has (host in any letter case, a default port written out or not); a null
// text when none has them.
QString ownBaseOf(const QString& url, const QStringList& ownHosts)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return QString();
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    for (const QString& base : ownHosts) {
        const QUrl own(base, QUrl::StrictMode);
        if (!own.isValid() || own.host().isEmpty())
            continue;
        const QString ownScheme = own.scheme().toLower();
        const int ownDefault = ownScheme == QLatin1String("https") ? 443 : 80;
        if (ownScheme == scheme && own.host().compare(address.host(), Qt::CaseInsensitive) == 0
            && own.port(ownDefault) == address.port(defaultPort))
            return base;
    }
    return QString();
}

// A null text stands for none.
std::optional<QString> given(const QString& text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QString GVGlobalConfig::wdqCLIUrlString(const QString& path)
{
    const auto user = UserInfoManager::sharedInstance().user();
    if (!user)
        return cliText(path, std::nullopt, std::nullopt);
    return cliText(path, user->uid, user->token);
}

QString GVGlobalConfig::wdqCLIUrlString(const QString& path, const QString& uid, const QString& token)
{
    return cliText(path, given(uid), given(token));
}

QString GVGlobalConfig::wdqNetworkTimestamp()
{
    // The offset comes from a server reply: anything but a number counts as
    // none, and a sum beyond 64 bits is held at the range's end.
    const double offset = std::isfinite(g_serverTimeOffset) ? std::trunc(g_serverTimeOffset) : 0.0;
    const double device = std::trunc(platform::Clock::now());
    return QString::number(platform::integerFromDouble(offset + device).value_or(0));
}

void GVGlobalConfig::setCurrentWdqNetworkTimestamp(double offset)
{
    g_serverTimeOffset = offset;
}

double GVGlobalConfig::currentWdqNetworkTimestamp()
{
    return g_serverTimeOffset;
}

QString GVGlobalConfig::getSHA512String(const QString& password)
{
    return platform::sha512Hex(password.toUtf8().left(password.size()));
}

QString GVGlobalConfig::sha512Hex(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return platform::sha512Hex(bytes);
}

QString GVGlobalConfig::md5String(const QString& text)
{
    return platform::md5Hex(text);
}

bool GVGlobalConfig::isAppOwnHostUrl(const QString& url)
{
    const KXAppMainConfigManager& config = KXAppMainConfigManager::sharedInstance();
    return isAppOwnHostUrl(url, {config.KX_App_Main_Host_1(), config.KX_App_Main_Host_2()});
}

bool GVGlobalConfig::isAppOwnHostUrl(const QString& url, const QStringList& ownHosts)
{
    return !ownBaseOf(url, ownHosts).isNull();
}

QString GVGlobalConfig::signedUrlString(const QString& url)
{
    const KXAppMainConfigManager& config = KXAppMainConfigManager::sharedInstance();
    return signedUrlString(url, {config.KX_App_Main_Host_1(), config.KX_App_Main_Host_2()});
}

QString GVGlobalConfig::signedUrlString(const QString& url, const QStringList& ownHosts)
{
    QString path = url.section(QLatin1Char('?'), 0, 0);
    // An own host matches in any letter case and with its default port
    // written out (QR codes often carry upper-case addresses). Spelled as the
    // base address spells it, the whole base text leaves the path below,
    // a path the base carries ("https://host/app") included.
    const QString base = ownBaseOf(url, ownHosts);
    if (!base.isNull())
        path.replace(0, originLength(path), base.left(originLength(base)));
    for (const QString& own : ownHosts)
        if (!own.isEmpty())
            path.remove(own);
    const QString separator = url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    return url + separator + QStringLiteral("cli=") + wdqCLIUrlString(path);
}
