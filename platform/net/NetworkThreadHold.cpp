#include "platform/net/NetworkThreadHold.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QThread>
#include <QtGlobal>
#include <cstring>
#ifdef CAMPUS_NETWORK_THREAD_HOLD
#include <QtNetwork/private/qnetworkaccessmanager_p.h>
#endif

namespace platform {

namespace {

#ifdef CAMPUS_NETWORK_THREAD_HOLD
// Where the manager keeps its network thread, which Qt offers no public way
// to reach. The type check of the undefined-behaviour sanitizer stays out: it
// needs the type information of the manager's private part, which Qt does not
// export.
__attribute__((no_sanitize("vptr"))) QThread*& networkThreadSlot(QNetworkAccessManager* manager)
{
    return static_cast<QNetworkAccessManagerPrivate*>(QObjectPrivate::get(manager))->thread;
}

QThread* networkThreadOf(QNetworkAccessManager* manager)
{
    QThread*& slot = networkThreadSlot(manager);
    if (!slot) {
        // Made as the manager makes it for its first request, only a moment
        // earlier, so that the first request is held too. It is the
        // manager's from here on (it ends and deletes it).
        slot = new QThread;
        slot->setObjectName(QStringLiteral("QNetworkAccessManager thread"));
        slot->start();
    }
    return slot;
}
#endif

} // namespace

bool NetworkThreadHold::samePrivateLayout(const char* builtAgainst, const char* runningOn)
{
    // Qt keeps private layouts only within one release; the network module
    // comes with the core one, whose release qVersion() tells.
    return builtAgainst && runningOn && *builtAgainst && std::strcmp(builtAgainst, runningOn) == 0;
}

bool NetworkThreadHold::isAvailable()
{
#ifdef CAMPUS_NETWORK_THREAD_HOLD
    static const bool available = [] {
        const bool same = samePrivateLayout(QT_VERSION_STR, qVersion());
        if (!same)
            qWarning("Built against Qt %s but running on Qt %s: the network thread is not held while a request "
                     "starts; a reply over its cap is cut off as it arrives",
                     QT_VERSION_STR, qVersion());
        return same;
    }();
    return available;
#else
    return false;
#endif
}

NetworkThreadHold::NetworkThreadHold(QNetworkAccessManager* manager)
    : m_gate(std::make_shared<QSemaphore>())
{
#ifdef CAMPUS_NETWORK_THREAD_HOLD
    if (!isAvailable())
        return;
    // The dispatcher lives and ends with the thread: a hold the thread never
    // reaches (it ended first) leaves nothing behind. A thread started a
    // moment ago has none yet.
    QThread* thread = networkThreadOf(manager);
    QAbstractEventDispatcher* dispatcher = thread->eventDispatcher();
    while (!dispatcher && !thread->isFinished()) {
        QThread::yieldCurrentThread();
        dispatcher = thread->eventDispatcher();
    }
    if (!dispatcher)
        return;
    QMetaObject::invokeMethod(
        dispatcher,
        [gate = m_gate] {
            gate->acquire();
            QCoreApplication::sendPostedEvents();
        },
        Qt::QueuedConnection);
#else
    (void)manager;
#endif
}

NetworkThreadHold::~NetworkThreadHold()
{
    m_gate->release();
}

} // namespace platform
