/*
 * Each digest function passes its algorithm to one helper that hashes the bytes and turns the raw
 * digest into hex text.
 */
#include "platform/foundation/Digest.h"

#include <QCryptographicHash>

namespace platform {

namespace {

QString hexDigest(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm)
{
    // toHex yields only ASCII characters, so the Latin-1 conversion is exact.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

} // namespace

QString md5Hex(const QByteArray& bytes)
{
    return hexDigest(bytes, QCryptographicHash::Md5);
}

QString sha1Hex(const QByteArray& bytes)
{
    return hexDigest(bytes, QCryptographicHash::Sha1);
}

QString sha512Hex(const QByteArray& bytes)
{
    return hexDigest(bytes, QCryptographicHash::Sha512);
}

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64Encoding));
}

} // namespace platform
