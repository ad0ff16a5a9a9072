#pragma once

#include <memory>

class QNetworkAccessManager;
class QSemaphore;

// Keeps a network access manager's network thread waiting while it exists.
// What is queued for that thread meanwhile (a request's start, then the read
// limit sent after it) is delivered there in one go once the hold ends, with
// no look at the sockets in between. Taking a hold never waits for that
// thread, so it cannot deadlock with it.
//
// The thread is reached through a member of Qt's private network manager,
// laid out as in the Qt the program was built against (CMakeLists.txt names
// the one this was written for). On any other Qt a hold does nothing: a
// capped reply is then still cut off as it arrives, only later where the
// main thread falls behind right after a request's start.
namespace platform {

class NetworkThreadHold {
public:
    explicit NetworkThreadHold(QNetworkAccessManager* manager);
    ~NetworkThreadHold();
    NetworkThreadHold(const NetworkThreadHold&) = delete;
    NetworkThreadHold& operator=(const NetworkThreadHold&) = delete;

    // Whether holds are taken here: built in, and the Qt running is the one
    // built against.
    static bool isAvailable();
    // Whether Qt's private layout can be taken to be the one built against:
    // the very same release ("6.4.2" and "6.4.2"), nothing else.
    static bool samePrivateLayout(const char* builtAgainst, const char* runningOn);

private:
    std::shared_ptr<QSemaphore> m_gate;
};

} // namespace platform
