#pragma once

#include <memory>

class QNetworkAccessManager;
class QSemaphore;

// Keeps a network access manager's network thread waiting while it exists.
// What is queued for that thread meanwhile (a request's start, then the read
// limit sent after it) is delivered there in one go once the hold ends, with
// no look at the sockets in between. Taking a hold never waits for that
// thread, so it cannot deadlock with it.
namespace platform {

class NetworkThreadHold {
public:
    explicit NetworkThreadHold(QNetworkAccessManager* manager);
    ~NetworkThreadHold();
    NetworkThreadHold(const NetworkThreadHold&) = delete;
    NetworkThreadHold& operator=(const NetworkThreadHold&) = delete;

private:
    std::shared_ptr<QSemaphore> m_gate;
};

} // namespace platform
