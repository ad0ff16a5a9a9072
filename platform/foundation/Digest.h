#pragma once

#include <QByteArray>
#include <QString>

// Digests as lower-case hex, two digits a byte; standard Base64.
namespace platform {

QString md5Hex(const QByteArray& bytes);
QString sha1Hex(const QByteArray& bytes);
QString sha512Hex(const QByteArray& bytes);
inline QString md5Hex(const QString& text) { return md5Hex(text.toUtf8()); }
inline QString sha1Hex(const QString& text) { return sha1Hex(text.toUtf8()); }

QString base64(const QByteArray& bytes);        // RFC 4648, "=" padding, no line breaks

} // namespace platform
