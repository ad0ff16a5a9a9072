#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {

namespace detail {
// Shared by every copy of a handle and by the code that runs the request.
struct RequestState {
    QUrl url;
    QString method;
    QVariant userInfo;
    bool started = false;
    bool finished = false;            // the outcome has been handed on (or cancelled)
    bool cancelled = false;
    std::function<void()> start;      // set by the owner (manager or downloader)
    std::function<void()> cancel;
};
} // namespace detail

// A request sent by the RequestManager or the Downloader. Copies refer to the
// same request; a default-constructed handle refers to none.
class RequestHandle {
public:
    RequestHandle() = default;
    explicit RequestHandle(std::shared_ptr<detail::RequestState> state) : d(std::move(state)) {}

    bool isNull() const { return !d; }
    explicit operator bool() const { return d != nullptr; }

    // Starts a request created without starting it; nothing otherwise.
    void resume();
    // Stops the request; its completion (or failure) reports a cancelled
    // error, later on the main thread. Nothing once the outcome is delivered.
    void cancel();

    bool isStarted() const { return d && d->started; }
    bool isFinished() const { return d && d->finished; }
    bool isCancelled() const { return d && d->cancelled; }
    QUrl url() const { return d ? d->url : QUrl(); }
    QString method() const { return d ? d->method : QString(); }

    // Free slot for whoever sent the request (e.g. what it needs to send it again).
    QVariant userInfo() const { return d ? d->userInfo : QVariant(); }
    void setUserInfo(const QVariant& info)
    {
        if (d)
            d->userInfo = info;
    }

    bool operator==(const RequestHandle& other) const { return d == other.d; }

private:
    std::shared_ptr<detail::RequestState> d;
};

} // namespace platform
