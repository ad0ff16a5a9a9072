#pragma once

// Where a benchmark keeps the app's state: data, configuration and caches in
// folders of its own, so that it neither reads nor changes the user's.

#include <QString>
#include <QtGlobal>

inline void keepAppStateIn(const QString& home)
{
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
}
