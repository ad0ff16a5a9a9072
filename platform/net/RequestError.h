#pragma once

#include <QString>

// The error a request hands to its completion. Kept as a value so that a
// failed request is just another completion call, never an exception.
namespace platform {

class RequestError {
public:
    enum class Kind {
        None,        // no error
        Transport,   // no connection, TLS refused, HTTP status outside 2xx, body not JSON
        Cancelled,   // the request was cancelled through its handle
        Server,      // the server answered, but the answer cannot be used
        Storage,     // a download could not be written
        // The account the request was made for is no longer the signed-in
        // one: whatever came back (the reply, when one did) is handed over
        // for that account's own records only, never to be shown.
        AccountChanged
    };

    RequestError() = default;
    RequestError(Kind kind, const QString& message, int httpStatus = 0)
        : m_kind(kind), m_message(message), m_httpStatus(httpStatus) {}

    static RequestError transport(const QString& message, int httpStatus = 0)
    {
        return RequestError(Kind::Transport, message, httpStatus);
    }
    static RequestError cancelled() { return RequestError(Kind::Cancelled, QStringLiteral("cancelled")); }
    static RequestError server(const QString& message) { return RequestError(Kind::Server, message); }
    static RequestError storage(const QString& message) { return RequestError(Kind::Storage, message); }
    static RequestError accountChanged()
    {
        return RequestError(Kind::AccountChanged, QStringLiteral("made for an account that is no longer signed in"));
    }

    bool isError() const { return m_kind != Kind::None; }
    explicit operator bool() const { return isError(); }
    Kind kind() const { return m_kind; }
    // Readable, and never holds the request's address, parameters or body.
    QString message() const { return m_message; }
    int httpStatus() const { return m_httpStatus; }   // 0 when no HTTP status came

private:
    Kind m_kind = Kind::None;
    QString m_message;
    int m_httpStatus = 0;
};

} // namespace platform
