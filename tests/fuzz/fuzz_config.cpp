// The configuration list through its reading: any list reads without
// fault, and each configured host that is a web address counts as the app's
// own host (with or without a path), while the same host on another port
// does not.
#include "core/GVGlobalConfig.h"
#include "core/KXAppMainConfigManager.h"
#include "platform/foundation/PropertyList.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QVariant> list = platform::plistFromBytes(fuzz::bytesOf(data, size));
    if (!list)
        return 0;
    const KXAppMainConfigManager config(list->toMap());
    const QStringList hosts{config.KX_App_Main_Host_1(), config.KX_App_Main_Host_2()};
    for (const QString& host : hosts) {
        const QUrl url(host, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        const bool web = url.isValid() && !url.host().isEmpty()
                         && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
                         && url.userInfo().isEmpty() && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment();
        if (!web)
            continue;
        fuzz::check(GVGlobalConfig::isAppOwnHostUrl(host, hosts), "a configured host is not the app's own", host);
        fuzz::check(GVGlobalConfig::isAppOwnHostUrl(host + QStringLiteral("/page.html?a=1"), hosts),
                    "a page on a configured host is not the app's own", host);
        QUrl otherPort = url;
        otherPort.setPort(url.port(scheme == QLatin1String("https") ? 443 : 80) == 1 ? 2 : 1);
        bool portTaken = false;
        for (const QString& h : hosts)
            portTaken = portTaken || QUrl(h).port(QUrl(h).scheme() == QLatin1String("https") ? 443 : 80) == otherPort.port();
        if (!portTaken)
            fuzz::check(!GVGlobalConfig::isAppOwnHostUrl(otherPort.toString(), hosts),
                        "a configured host on another port counts as the app's own", otherPort.toString());
    }
    // The rest of the list reads too.
    (void)config.isPublish();
    (void)config.KX_App_Main_channel();
    (void)config.KX_Jpush_channel();
    (void)config.KX_UMeng_channel();
    (void)config.KX_App_Extra_CA_File();
    return 0;
}
