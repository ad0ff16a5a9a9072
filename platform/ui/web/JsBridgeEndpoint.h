#pragma once

#include <QObject>
#include <QString>

// The one object a page sees over the web channel: a method to post a
// message and a signal that carries messages to the page. Kept apart from
// JsBridge so that the page reaches nothing else of the native side.
namespace platform {

class JsBridge;

class JsBridgeEndpoint : public QObject {
    Q_OBJECT
public:
    explicit JsBridgeEndpoint(JsBridge* bridge);

    Q_INVOKABLE void postMessage(const QString& message);

signals:
    void messageToPage(const QString& message);

private:
    JsBridge* m_bridge;
};

} // namespace platform
