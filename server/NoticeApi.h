#pragma once

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/SignatureVerdict.h"

#include <QHash>
#include <QJsonObject>
#include <functional>

namespace standin {

class StandInDatabase;

// The notice server: /notice/, /open/ and /feedback/, the envelope
// {"success","data","error"} and the "sign" check against the notice token.
class NoticeApi {
public:
    using Clock = std::function<double()>;

    NoticeApi(StandInDatabase& db, Clock now);

    bool knows(const QString& path) const;
    SignatureVerdict verify(const ApiRequest& request) const;
    ApiReply handle(const ApiRequest& request, const SignatureVerdict& verdict);

    // The object store's upload (multipart, outside the signed operations):
    // a token this server issued and a file; the bytes are kept under
    // "/files/uploads/" and the answer names their key.
    static bool isUploadPath(const QString& path) { return path == QLatin1String("/upload"); }
    ApiReply handleUpload(const QString& token, const QByteArray& data);

    static QJsonObject success(const QJsonValue& data);
    static QJsonObject failure(const QString& error);

private:
    // The handler gets the notice uid the signature proved.
    using Handler = std::function<ApiReply(const ApiRequest&, const QString& noticeUid)>;
    struct Operation {
        QString method;
        Handler handler;
    };
    void addOperations();

    QJsonObject noticeItem(const QVariantMap& row) const;
    QJsonObject senderInfo(const QString& fromId, bool withType) const;
    int markRead(const QString& noticeUid, const QList<QVariantMap>& rows);

    StandInDatabase& m_db;
    Clock m_now;
    QHash<QString, Operation> m_operations;
};

} // namespace standin
