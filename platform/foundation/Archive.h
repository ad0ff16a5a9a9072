#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Keyed archives of value graphs (null, Boolean, integer, double, text, data,
// arrays, dictionaries), kept as binary property lists. Reading gives back
// exactly the kinds that were written; a missing, unreadable or corrupt file
// reads as nothing, never as a crash.
namespace platform {

bool archiveToFile(const QVariant& value, const QString& path);   // atomic replace
std::optional<QVariant> unarchiveFromFile(const QString& path);

QByteArray archivedData(const QVariant& value);
std::optional<QVariant> unarchiveData(const QByteArray& bytes);

} // namespace platform
