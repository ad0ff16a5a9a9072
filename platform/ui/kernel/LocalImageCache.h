#pragma once

#include "platform/ui/kernel/Image.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

// Pictures shipped with the app, kept in memory by file name once loaded.
// A memory warning or going to the background empties it; a file that is not
// there is not remembered, so the next call looks again.
namespace platform {

class LocalImageCache : public QObject {
    Q_OBJECT
public:
    static LocalImageCache& sharedInstance();

    // The picture at "folder/name", kept under the name alone.
    Image imageForPath(const QString& folder, const QString& imageName);
    void clearMemory();
    void clearCache();

private:
    LocalImageCache();

    QMutex m_lock;
    QHash<QString, Image> m_images;
};

// A picture of the app bundle's picture folder by its file name ("zc.png"),
// through the shared cache.
Image imageCacheWithName(const QString& name);

} // namespace platform
