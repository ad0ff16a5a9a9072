#pragma once

#include <QString>

// Folders of the app and safe file names.
namespace platform {

QString appDataDirectory();     // QStandardPaths::AppDataLocation, created on demand
QString documentsDirectory();   // "<app data>/Documents", created on demand
QString cachesDirectory();      // QStandardPaths::CacheLocation, created on demand

// A single file name made from outside text (a server id, a page's file name):
// no path separators, no "." or "..", no control characters, not empty, at
// most 200 bytes. The same input always gives the same name.
QString safeFileName(const QString& name);

// `dir` joined with safeFileName(name): always a direct child of `dir`.
QString safeChildPath(const QString& dir, const QString& name);

// Removes the temporary files that an atomic write of `path` (QSaveFile) left
// when the process died between writing and renaming ("<name>.XXXXXX" beside
// it). Only safe while nothing writes `path`, so before its first write.
void removeLeftoverSaveFiles(const QString& path);

} // namespace platform
