/*
 * Loads pictures from a folder on demand and keeps them in a mutex-guarded hash keyed by file
 * name, shared through one lazily made instance. The instance connects to the application's
 * memory-warning and background signals, and both empty the hash. imageCacheWithName is the
 * bundle's entry point: it accepts only a name that Bundle::plainName leaves unchanged and looks
 * it up in the resources' images folder.
 */
#include "platform/ui/kernel/LocalImageCache.h"

#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/kernel/Application.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace platform {

LocalImageCache& LocalImageCache::sharedInstance()
{
    // The lambda runs once, under C++ static initialisation; the heap instance's lifetime is
    // handed to deleteWithApplicationScope.
    static LocalImageCache* instance = [] {
        auto* cache = new LocalImageCache;
        deleteWithApplicationScope(cache);
        return cache;
    }();
    return *instance;
}

LocalImageCache::LocalImageCache()
{
    Application* app = Application::sharedApplication();
    connect(app, &Application::didReceiveMemoryWarning, this, &LocalImageCache::clearMemory);
    connect(app, &Application::didEnterBackground, this, &LocalImageCache::clearMemory);
}

Image LocalImageCache::imageForPath(const QString& folder, const QString& imageName)
{
    QMutexLocker locker(&m_lock);
    // The key is the name alone, so "a.png" asked for under two folders returns whichever was
    // loaded first.
    if (auto it = m_images.constFind(imageName); it != m_images.constEnd())
        return *it;
    const QString path = folder + QLatin1Char('/') + imageName;
    Image image = QFileInfo(path).isFile() ? Image::fromFile(path) : Image();
    // A missing file or a failed decode gives a null Image that is not stored, so the next call
    // tries the disk again.
    if (!image.isNull())
        m_images.insert(imageName, image);
    return image;
}

void LocalImageCache::clearMemory()
{
    clearCache();
}

void LocalImageCache::clearCache()
{
    QMutexLocker locker(&m_lock);
    m_images.clear();
}

Image imageCacheWithName(const QString& name)
{
    // The bundle keeps its pictures in one folder; a name never leads out of it.
    const QString plain = Bundle::plainName(name);
    // An empty name, or one that plainName would change, gets a null Image without touching the
    // cache.
    if (plain.isEmpty() || plain != name)
        return {};
    return LocalImageCache::sharedInstance().imageForPath(Bundle::resourcesDir() + QStringLiteral("/images"), plain);
}

} // namespace platform
