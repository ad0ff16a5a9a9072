// Server replies through the reply judging and the value readers: every
// shape a server might send is read without fault; a reply's value survives
// its JSON text; a login record from a reply survives the user-defaults file.
#include "core/CheckVersion.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// Secrets in memory, answered from the event loop as a keyring would.
class MemoryBackend : public platform::CredentialBackend {
public:
    void read(const QString& key, Answer answer) override
    {
        platform::CredentialAnswer a;
        a.status = m_secrets.contains(key) ? platform::CredentialAnswer::Status::Ok
                                           : platform::CredentialAnswer::Status::NotFound;
        a.secret = m_secrets.value(key);
        later(std::move(answer), a);
    }
    void write(const QString& key, const QString& secret, Answer answer) override
    {
        m_secrets.insert(key, secret);
        later(std::move(answer), {platform::CredentialAnswer::Status::Ok, {}});
    }
    void remove(const QString& key, Answer answer) override
    {
        m_secrets.remove(key);
        later(std::move(answer), {platform::CredentialAnswer::Status::Ok, {}});
    }

private:
    static void later(Answer answer, platform::CredentialAnswer a)
    {
        QMetaObject::invokeMethod(qApp, [answer = std::move(answer), a] { answer(a); }, Qt::QueuedConnection);
    }
    QHash<QString, QString> m_secrets;
};

// Every reader over every value of the reply.
void readAll(const QVariant& value, int depth = 0)
{
    platform::availableStringValue(value);
    platform::integerValue(value);
    platform::doubleValue(value);
    platform::boolValue(value);
    platform::isNullValue(value);
    CheckVersion::isNewerVersion(value);
    if (depth > 64)
        return;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        KXDataCacheManager::collectEntryHavedNewsItem(QVariantList{map}, map);
        for (const QVariant& v : map)
            readAll(v, depth + 1);
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        KXDataCacheManager::collectItemInCollectEntryByNewsItemId(list, list.value(0));
        for (const QVariant& v : list)
            readAll(v, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Core);
    platform::CredentialStore::setBackend(std::make_unique<MemoryBackend>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QVariant> reply = platform::parseJson(fuzz::bytesOf(data, size));
    if (!reply)
        return 0;

    const std::optional<QVariant> again = platform::parseJson(platform::compactJson(*reply));
    fuzz::check(again && fuzz::sameValue(*reply, *again), "a reply's value does not survive its JSON text",
                QString::fromUtf8(platform::compactJson(*reply)));

    readAll(*reply);
    const QVariantMap envelope = reply->toMap();

    // The judging of every reply, and the notice server's logout check.
    KXAPIManager::Completion completion = [](const platform::RequestError&, const QVariant&, bool,
                                             const platform::RequestHandle&) {};
    KXAPIManager::judgeReply(platform::RequestHandle(), platform::RequestError(), *reply, completion);
    KXAPIManager::checkIfsignErrorLogoutWithResult(*reply);

    // The server time and the update check.
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(platform::doubleValue(envelope.value(QStringLiteral("ReturnObj"))));
    GVGlobalConfig::wdqNetworkTimestamp();
    CheckVersion::leadingInteger(envelope.value(QStringLiteral("ReturnObj")).toMap().value(QStringLiteral("VersionNumber")));

    // A login reply's record goes to the user defaults (tokens aside) and
    // comes back from the file as it was; one holding text with U+0000,
    // which no list can keep, is refused and leaves the file as it was.
    const QVariant record = envelope.value(QStringLiteral("ReturnObj"));
    UserInfoManager& users = UserInfoManager::sharedInstance();
    users.setUserWithInfo(record);
    if (users.user()) {
        QVariantMap expected = record.toMap();
        for (const char* secret : {"token", "notice_token"})
            expected.remove(QString::fromLatin1(secret));
        if (fuzz::holdsNulText(expected))
            expected.clear();
        platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.reload();
        fuzz::check(fuzz::sameValue(defaults.dictionaryForKey(QStringLiteral("userInfo")), expected),
                    "a login record does not come back from the user defaults",
                    QString::fromUtf8(platform::compactJson(expected)));
        users.setUserWithInfo(QVariant());
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
