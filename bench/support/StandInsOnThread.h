#pragma once

// The stand-in servers on a thread of their own, so that their reading of a
// big request and writing of a big reply never count against the main
// thread that a benchmark measures. The servers are made, used and deleted
// on that thread; the main thread reaches them through the calls below.

#include "server/StandInServers.h"

#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <memory>

class StandInsOnThread {
public:
    StandInsOnThread()
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~StandInsOnThread()
    {
        onThread([this] { m_servers.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    bool start()
    {
        bool started = false;
        onThread([this, &started] {
            m_servers = std::make_unique<standin::StandInServers>();
            started = m_servers->start();
        });
        return started;
    }

    // Their addresses do not change once they have started.
    const standin::StandInServers& servers() const { return *m_servers; }
    QString campusBaseUrl() const { return m_servers->campusBaseUrl(); }
    QString noticeBaseUrl() const { return m_servers->noticeBaseUrl(); }

    // Waits for the servers: for use outside a measured stretch.
    void scriptNextReplies(const QString& path, const QList<standin::ScriptedReply>& replies)
    {
        onThread([&] { m_servers->scriptNextReplies(path, replies); });
    }
    int requestsTo(const QString& path)
    {
        QList<standin::RecordedRequest> all;
        onThread([&] { all = m_servers->requests(); });
        return count(all, path);
    }

    // Never waits: the count as the servers last told it, and a fresh one
    // asked for. It may lag behind, but never runs ahead.
    int requestsSeenTo(const QString& path)
    {
        if (!m_asking.exchange(true))
            QMetaObject::invokeMethod(&m_context, [this] {
                const QList<standin::RecordedRequest> all = m_servers->requests();
                QMutexLocker lock(&m_seenLock);
                m_seen = all;
                m_asking = false;
            });
        QList<standin::RecordedRequest> seen;
        {
            QMutexLocker lock(&m_seenLock);
            seen = m_seen;   // shares the list; the servers' next request copies theirs
        }
        return count(seen, path);
    }

private:
    template <class F>
    void onThread(F&& f)
    {
        QMetaObject::invokeMethod(&m_context, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
    static int count(const QList<standin::RecordedRequest>& all, const QString& path)
    {
        int n = 0;
        for (const standin::RecordedRequest& r : all)
            n += r.path == path;
        return n;
    }

    QThread m_thread;
    QObject m_context;   // lives on the thread: what blocking calls run in
    std::unique_ptr<standin::StandInServers> m_servers;
    QMutex m_seenLock;
    QList<standin::RecordedRequest> m_seen;
    std::atomic<bool> m_asking{false};
};
