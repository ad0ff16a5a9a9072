#include "server/SignatureCheck.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>

namespace standin {

QString SignatureCheck::passwordHash(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    // Cuts the UTF-8 bytes to the UTF-16 length, so ASCII passwords are hashed whole, but for "é"
    // (one unit, two bytes) only the first byte is hashed.
    const QByteArray prefix = utf8.left(password.size());
    return QString::fromLatin1(
        QCryptographicHash::hash(prefix, QCryptographicHash::Sha512).toHex());
}

QString SignatureCheck::cliSign(const QString& path, const QString& uid,
                                const QString& timestamp, const QString& token)
{
    const QString null = QStringLiteral("(null)");
    const QString text = QStringLiteral("%1&uid=%2&timestamp=%3&token=%4")
                             .arg(path, uid.isEmpty() ? null : uid, timestamp,
                                  token.isEmpty() ? null : token);
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString SignatureCheck::noticeSign(const QString& path,
                                   const QList<QPair<QString, QString>>& params,
                                   const QString& noticeToken)
{
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (const auto& p : params)
        if (p.first != QLatin1String("sign"))
            pairs.append({p.first.toUtf8(), p.second.toUtf8()});
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Example: path "/p" with params b=2, sign=x, a=1 gives "/p?a=1&b=2&secrect=T"; with no params
    // the text is "/p?&secrect=T".
    QByteArray text = path.toUtf8() + '?';
    for (int i = 0; i < pairs.size(); ++i) {
        if (i)
            text += '&';
        text += pairs[i].first + '=' + pairs[i].second;
    }
    text += "&secrect=" + noticeToken.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex());
}

QString SignatureCheck::randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    // Fills bytes/4 words; the default 16 gives four words and 32 hex characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

} // namespace standin
