#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <functional>

class QWebChannel;

// The JavaScript-to-native message bridge of a web page, carried by
// QWebChannel. Every page of the web view gets a small script that offers
// window.WebViewJavascriptBridge with registerHandler(name, fn(data, reply)),
// callHandler(name, data, callback) and send(data, callback); a
// "WebViewJavascriptBridgeReady" event fires on the document once it is
// connected (calls made earlier are queued).
//
// The native side checks the page's current address against the origin
// policy when a message arrives and before anything is sent to the page; a
// message from a page the policy refuses is dropped unanswered. Replies are
// only delivered to the document that asked. Handlers run from the event
// loop, after the channel's call that brought the message has returned, so
// a handler may end the page's screen. Messages are never logged: they
// carry signed values.
namespace platform {

class JsBridgeEndpoint;

class JsBridge : public QObject {
    Q_OBJECT
public:
    using ResponseCallback = std::function<void(const QVariant& responseData)>;
    using Handler = std::function<void(const QVariant& data, const ResponseCallback& reply)>;
    using OriginPolicy = std::function<bool(const QUrl& pageUrl)>;

    // Installs the page script and the channel on the page. The default
    // handler receives messages sent without a handler name.
    JsBridge(QWebEnginePage* page, Handler defaultHandler, QObject* parent = nullptr);
    ~JsBridge() override;

    void registerHandler(const QString& name, Handler handler);
    void removeHandler(const QString& name);
    bool hasHandler(const QString& name) const { return m_handlers.contains(name); }

    // Calls a handler that the page registered; the reply (if any) comes back
    // once the page answers.
    void callHandler(const QString& name, const QVariant& data = QVariant(),
                     ResponseCallback reply = {});

    // Which pages may talk to the native side; none set: every page.
    void setOriginPolicy(OriginPolicy policy) { m_policy = std::move(policy); }
    bool isPageAllowed() const;

    QWebEnginePage* page() const { return m_page.data(); }

    // The page-side script (qwebchannel.js and the bridge API).
    static QString pageScriptSource();

signals:
    // A page message was dropped because the page's origin is not allowed.
    void messageRejected(const QUrl& pageUrl);

private:
    friend class JsBridgeEndpoint;
    void arrive(const QString& text);
    void receive(const QString& text, bool allowed, const QUrl& pageUrl, quint64 document);
    void post(const QVariantMap& message);

    QPointer<QWebEnginePage> m_page;
    QWebChannel* m_channel = nullptr;
    JsBridgeEndpoint* m_endpoint = nullptr;
    Handler m_defaultHandler;
    QHash<QString, Handler> m_handlers;
    QHash<QString, ResponseCallback> m_responseCallbacks;
    OriginPolicy m_policy;
    quint64 m_document = 0;      // counts page navigations: replies go to the asking document only
    quint64 m_nextCallbackId = 1;
};

} // namespace platform
