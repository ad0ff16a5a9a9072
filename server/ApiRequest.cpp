#include "server/ApiRequest.h"

#include <QUrl>

namespace standin {

bool ApiRequest::has(const QString& key) const
{
    for (const auto& p : params)
        if (p.first == key)
            return true;
    return false;
}

QString ApiRequest::value(const QString& key) const
{
    for (const auto& p : params)
        if (p.first == key)
            return p.second;
    return {};
}

QUrlQuery ApiRequest::toQuery() const
{
    // Exact under QUrl::FullyDecoded; the default decoding differs only for "%".
    QUrlQuery q;
    for (const auto& p : params) {
        QString key = p.first;
        QString value = p.second;
        q.addQueryItem(key.replace(QLatin1Char('%'), QLatin1String("%25")),
                       value.replace(QLatin1Char('%'), QLatin1String("%25")));
    }
    return q;
}

static QString formDecode(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

QList<QPair<QString, QString>> ApiRequest::decodeForm(const QByteArray& encoded)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        if (eq < 0)
            out.append({formDecode(pair), QString()});
        else
            out.append({formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1))});
    }
    return out;
}

} // namespace standin
