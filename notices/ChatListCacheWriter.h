#pragma once

#include <QVariantList>

// Writes the notice tab's "chatlist" cache (the per-user keyed archive of
// KXDataCacheManager) on a worker thread: turning a list of a thousand groups
// into an archive and syncing it to disk takes longer than a frame, and a push
// message must not hold the screen that long. Writes run one at a time in the
// order they were asked for, each to the file of the student it names; a write that a newer one of the same file has overtaken is
// skipped. The file is replaced atomically, so a read sees the old list or
// the new one.
class ChatListCacheWriter {
public:
    // The whole list, empty lists included, as the list of student `userId`
    // (a `notice_uid`); nothing without one.
    static void save(const QString& userId, const QVariantList& records);
    // No write waits or runs (for tests and benchmarks, which wait for it).
    static bool isIdle();
};
