#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// Property lists (XML and binary) to and from QVariant: XML through libplist,
// binary in one pass of our own to the bytes libplist writes
// (PropertyListBinary.h).
// Dictionaries become QVariantMap, arrays QVariantList, strings QString,
// integers qint64, reals double, Booleans bool, data QByteArray, dates QDateTime
// (years 1 to 9999 in both directions; a list holding another date is refused).
// Text ends at a U+0000 when read; text and keys holding one are refused
// when written (libplist cannot keep them).
// A null value (JSON null, QVariant::fromValue(nullptr)) is written as a
// marker dictionary so that it reads back as null (see PropertyList.cpp).
// Encoding fails (empty bytes, false) for a value of any other kind.
namespace platform {

enum class PlistFormat { Xml, Binary };

std::optional<QVariant> plistFromBytes(const QByteArray& bytes);   // either format
QByteArray plistToBytes(const QVariant& value, PlistFormat format);

std::optional<QVariant> readPlistFile(const QString& path);
// Atomic replace (QSaveFile): a failed write leaves the old file as it was.
bool writePlistFile(const QString& path, const QVariant& value, PlistFormat format);

} // namespace platform
