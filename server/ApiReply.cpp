/*
 * Builds replies: json keeps the default status 200 and JSON content type with a compact body,
 * while text sets the status, body and content type.
 */
#include "server/ApiReply.h"

#include <QJsonDocument>

namespace standin {

ApiReply ApiReply::json(const QJsonObject& object)
{
    ApiReply r;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

ApiReply ApiReply::text(int status, const QByteArray& body, const QByteArray& contentType)
{
    ApiReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

} // namespace standin
