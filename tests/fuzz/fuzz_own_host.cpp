// Addresses through the own-host check, against configured hosts that are
// fuzzed too (input: host 1, host 2 and the address, one a line): an address
// the check accepts, once signed, still goes to the scheme, host and port of
// a configured host, however the web view or the network layer parse it; an
// address the app would open is always http or https with a host.
#include "core/GVGlobalConfig.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QUrl>

namespace {

struct Origin {
    QString scheme;
    QString host;
    int port = -1;
    bool operator==(const Origin&) const = default;
};

// Where a network request for the address would go (Qt's tolerant parsing,
// as QUrl(text) in the web view and the request manager).
Origin originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return {scheme, url.host().toLower(), url.port(scheme == QLatin1String("https") ? 443 : 80)};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = QString::fromUtf8(fuzz::bytesOf(data, size)).split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return 0;
    const QStringList hosts{lines[0], lines[1]};
    const QString address = lines.mid(2).join(QLatin1Char('\n'));

    if (GVGlobalConfig::isAppOwnHostUrl(address, hosts)) {
        QList<Origin> own;
        for (const QString& host : hosts)
            own << originOf(QUrl(host));
        const QString withCli = address + (address.contains(QLatin1Char('?')) ? "&" : "?") + "cli=e30=";
        for (const QUrl& parsed : {QUrl(address), QUrl(withCli), QUrl::fromEncoded(withCli.toUtf8())}) {
            fuzz::check(own.contains(originOf(parsed)), "an accepted address goes to another origin",
                        address + QStringLiteral(" -> ") + parsed.toString());
        }
    }
    if (GVGlobalConfig::isOpenableWebUrl(address)) {
        const QUrl parsed(address.trimmed());
        const QString scheme = parsed.scheme().toLower();
        fuzz::check((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty(),
                    "an openable address is no web address", address);
    }
    return 0;
}
