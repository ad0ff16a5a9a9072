#include "notices/ChatListCacheWriter.h"

#include "core/KXDataCacheManager.h"
#include "platform/foundation/Archive.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

namespace {

// One thread, so writes keep their order; owned by the application, whose
// end waits for a write still running.
QThreadPool* writerPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return pool;
}

QMutex latestLock;
QHash<QString, quint64> latestWrite;   // path -> number of the newest write asked for
QAtomicInteger<int> pending;
quint64 nextWrite = 0;

} // namespace

void ChatListCacheWriter::save(const QString& userId, const QVariantList& records)
{
    if (userId.isEmpty())
        return;
    const QString path = KXDataCacheManager::pathForUserId(userId, QStringLiteral("chatlist"));
    quint64 number = 0;
    {
        QMutexLocker locker(&latestLock);
        number = ++nextWrite;
        latestWrite.insert(path, number);
    }
    pending.ref();
    // The list is shared, not copied: the worker only reads it.
    writerPool()->start([path, number, records] {
        bool newest = false;
        {
            QMutexLocker locker(&latestLock);
            newest = latestWrite.value(path) == number;
        }
        if (newest)
            platform::archiveToFile(records, path);
        pending.deref();
    });
}

bool ChatListCacheWriter::isIdle()
{
    return pending.loadAcquire() == 0;
}
