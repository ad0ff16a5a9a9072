/*
 * Stores value graphs as binary property lists, in memory or in a file, and reads them back by
 * handing each call straight to the property-list reader and writer.
 */
#include "platform/foundation/Archive.h"

#include "platform/foundation/PropertyList.h"

namespace platform {

QByteArray archivedData(const QVariant& value)
{
    return plistToBytes(value, PlistFormat::Binary);
}

std::optional<QVariant> unarchiveData(const QByteArray& bytes)
{
    return plistFromBytes(bytes);
}

bool archiveToFile(const QVariant& value, const QString& path)
{
    return writePlistFile(path, value, PlistFormat::Binary);
}

std::optional<QVariant> unarchiveFromFile(const QString& path)
{
    return readPlistFile(path);
}

} // namespace platform
