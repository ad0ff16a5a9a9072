#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace standin {

// The texts and digests both signing schemes and the login hash are built
// from, written from the server's side so the check never trusts the client.
class SignatureCheck {
public:
    // SHA-512 hex of the first N bytes of the UTF-8 encoding, N = UTF-16 length.
    static QString passwordHash(const QString& password);

    // MD5 hex of "%@&uid=%@&timestamp=%@&token=%@"; empty uid/token -> "(null)".
    static QString cliSign(const QString& path, const QString& uid,
                           const QString& timestamp, const QString& token);

    // SHA-1 hex of path?k=v&...(keys in byte order, "sign" left out)&secrect=token.
    static QString noticeSign(const QString& path,
                              const QList<QPair<QString, QString>>& params,
                              const QString& noticeToken);

    static QString randomToken(int bytes = 16);
};

} // namespace standin
