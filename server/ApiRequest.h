#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace standin {

// One request as the handlers see it: method, path and the decoded form
// parameters (query string for GET, form body for POST), in wire order.
struct ApiRequest {
    QString method;
    QString path;
    QList<QPair<QString, QString>> params;

    bool has(const QString& key) const;
    QString value(const QString& key) const;
    QUrlQuery toQuery() const;

    // application/x-www-form-urlencoded: "+" is a space, then percent-decoding.
    static QList<QPair<QString, QString>> decodeForm(const QByteArray& encoded);

    // multipart/form-data: the parts of `body` by their field names, in
    // order; none when the content type names no boundary.
    struct Part {
        QString name;
        QString fileName;
        QByteArray data;
    };
    static QList<Part> decodeMultipart(const QByteArray& body, const QByteArray& contentType);
};

} // namespace standin
