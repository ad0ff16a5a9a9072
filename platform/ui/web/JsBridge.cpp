/*
 * Joins a web page to native handlers over QWebChannel. The constructor injects qwebchannel.js and
 * the bridge script into the page's main world at document creation. It also registers a
 * JsBridgeEndpoint under the name that script looks up. The page posts JSON text through the
 * endpoint to arrive(), and native messages leave through post() as the endpoint's messageToPage
 * signal. arrive() records the origin verdict and the navigation count at once, then receive()
 * runs later from the event loop and hands the message to a handler or a waiting reply callback.
 */
#include "platform/ui/web/JsBridge.h"

#include "platform/foundation/Values.h"
#include "platform/ui/web/JsBridgeEndpoint.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace platform {

namespace {

// Must match channel.objects.campusBridge in the page script; under any other name the page finds
// no endpoint and never connects.
const QString kEndpointName = QStringLiteral("campusBridge");
// Names the injected script so the constructor can find and remove an earlier copy before
// inserting its own.
const QString kScriptName = QStringLiteral("campus-js-bridge");

// The page side: queues calls until the channel is up, keeps the page's
// handlers and the callbacks waiting for native replies.
const char* const kBridgeScript = R"JS(
(function () {
  if (window.WebViewJavascriptBridge) return;
  var handlers = {}, callbacks = {}, queue = [], nextId = 1, endpoint = null;
  function post(message) {
    if (endpoint) endpoint.postMessage(JSON.stringify(message));
    else queue.push(message);
  }
  function send(handlerName, data, callback) {
    var message = { data: data === undefined ? null : data };
    if (handlerName !== null && handlerName !== undefined) message.handlerName = String(handlerName);
    if (typeof callback === 'function') {
      var id = 'cb_' + (nextId++);
      callbacks[id] = callback;
      message.callbackId = id;
    }
    post(message);
  }
  function receive(text) {
    var message;
    try { message = JSON.parse(text); } catch (e) { return; }
    if (message.responseId) {
      var callback = callbacks[message.responseId];
      delete callbacks[message.responseId];
      if (callback) callback(message.responseData);
      return;
    }
    var reply = function () {};
    if (message.callbackId) {
      reply = function (data) {
        post({ responseId: message.callbackId, responseData: data === undefined ? null : data });
      };
    }
    var handler = handlers[message.handlerName];
    if (handler) {
      try { handler(message.data, reply); } catch (e) { console.error(e); }
    }
  }
  var bridge = {
    registerHandler: function (name, handler) { handlers[name] = handler; },
    callHandler: function (name, data, callback) {
      if (typeof data === 'function' && callback === undefined) { callback = data; data = null; }
      send(name, data, callback);
    },
    send: function (data, callback) {
      if (typeof data === 'function' && callback === undefined) { callback = data; data = null; }
      send(null, data, callback);
    }
  };
  window.WebViewJavascriptBridge = bridge;
  function connected() {
    var pending = queue;
    queue = [];
    pending.forEach(post);
    var event = document.createEvent('Events');
    event.initEvent('WebViewJavascriptBridgeReady', false, false);
    event.bridge = bridge;
    document.dispatchEvent(event);
    var waiting = window.WVJBCallbacks || [];
    delete window.WVJBCallbacks;
    waiting.forEach(function (f) { f(bridge); });
  }
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    endpoint = channel.objects.campusBridge;
    if (!endpoint) return;
    endpoint.messageToPage.connect(receive);
    connected();
  });
})();
)JS";

QString webChannelScript()
{
    // Read from the resource once and cached for every later call; a resource that cannot be
    // opened yields an empty string.
    static const QString source = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return source;
}

} // namespace

QString JsBridge::pageScriptSource()
{
    // qwebchannel.js comes first because the bridge script ends by calling new QWebChannel.
    return webChannelScript() + QLatin1Char('\n') + QString::fromUtf8(kBridgeScript);
}

JsBridge::JsBridge(QWebEnginePage* page, Handler defaultHandler, QObject* parent)
    : QObject(parent), m_page(page), m_defaultHandler(std::move(defaultHandler))
{
    m_endpoint = new JsBridgeEndpoint(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(kEndpointName, m_endpoint);
    if (!page)
        return;

    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(pageScriptSource());
    // DocumentCreation runs the script before any page script, so window.WebViewJavascriptBridge
    // already exists when page code looks for it, and calls made before the channel is up are
    // queued.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Frames inside a page are not the page: they get no bridge.
    script.setRunsOnSubFrames(false);
    // Removing every script of the same name keeps a single copy in the collection when another
    // bridge is built for the same page.
    for (const QWebEngineScript& old : page->scripts().find(kScriptName))
        page->scripts().remove(old);
    page->scripts().insert(script);
    // The channel goes to the main world, the same world the script runs in, where
    // qt.webChannelTransport must appear.
    page->setWebChannel(m_channel, QWebEngineScript::MainWorld);

    // Each navigation starts a new document number and forgets native callbacks still waiting for
    // page replies, since the new document never answers them; replies prepared for the old
    // document see the changed number and are dropped.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        ++m_document;
        m_responseCallbacks.clear();
    });
}

JsBridge::~JsBridge()
{
    // Detaches only its own channel, leaving in place one that a later bridge has set on the page.
    if (m_page && m_page->webChannel() == m_channel)
        m_page->setWebChannel(nullptr);
}

void JsBridge::registerHandler(const QString& name, Handler handler)
{
    m_handlers.insert(name, std::move(handler));
}

void JsBridge::removeHandler(const QString& name)
{
    m_handlers.remove(name);
}

bool JsBridge::isPageAllowed() const
{
    if (!m_page)
        return false;
    // Without a page nothing is allowed; without a policy every page is.
    return !m_policy || m_policy(m_page->url());
}

void JsBridge::callHandler(const QString& name, const QVariant& data, ResponseCallback reply)
{
    if (!isPageAllowed())
        return;
    QVariantMap message{{QStringLiteral("handlerName"), name}, {QStringLiteral("data"), data}};
    if (reply) {
        // Ids are counted per bridge: the first call with a reply gets native_1, the next
        // native_2.
        const QString id = QStringLiteral("native_%1").arg(m_nextCallbackId++);
        m_responseCallbacks.insert(id, std::move(reply));
        message.insert(QStringLiteral("callbackId"), id);
    }
    post(message);
}

void JsBridge::post(const QVariantMap& message)
{
    emit m_endpoint->messageToPage(QString::fromUtf8(compactJson(message)));
}

void JsBridge::arrive(const QString& text)
{
    // Decided on this side, from where the page is when the message arrives:
    // the page script can be replaced by the page itself.
    const bool allowed = isPageAllowed();
    // Captured now so messageRejected reports the address the message came from, not where the
    // page is when receive() runs.
    const QUrl pageUrl = m_page ? m_page->url() : QUrl();
    const quint64 document = m_document;
    // Queued so handlers run after the channel's call has returned; with this as the context
    // object, the call is discarded if the bridge is deleted first.
    QMetaObject::invokeMethod(
        this, [this, text, allowed, pageUrl, document] { receive(text, allowed, pageUrl, document); },
        Qt::QueuedConnection);
}

void JsBridge::receive(const QString& text, bool allowed, const QUrl& pageUrl, quint64 document)
{
    if (!allowed) {
        emit messageRejected(pageUrl);
        return;
    }
    const std::optional<QVariant> parsed = parseJson(text.toUtf8());
    // Only a JSON object counts as a message; unparsable text and other JSON values are dropped
    // without an answer.
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap message = parsed->toMap();

    // A responseId marks the page's answer to an earlier callHandler; take() removes the callback,
    // so a second answer with the same id finds nothing.
    const QString responseId = availableStringValue(message.value(QStringLiteral("responseId")));
    if (!responseId.isEmpty()) {
        const ResponseCallback callback = m_responseCallbacks.take(responseId);
        if (callback)
            callback(message.value(QStringLiteral("responseData")));
        return;
    }

    // A no-op by default, so handlers may call reply even when the page asked for no answer.
    ResponseCallback reply = [](const QVariant&) {};
    const QString callbackId = availableStringValue(message.value(QStringLiteral("callbackId")));
    if (!callbackId.isEmpty()) {
        QPointer<JsBridge> self(this);
        // Handlers may keep reply and call it later: the QPointer, the document number and the
        // policy check drop the reply if the bridge is gone, the page has navigated, or the page's
        // current address is refused.
        reply = [self, document, callbackId](const QVariant& data) {
            if (!self || self->m_document != document || !self->isPageAllowed())
                return;
            self->post({{QStringLiteral("responseId"), callbackId},
                        {QStringLiteral("responseData"), data}});
        };
    }

    const QVariant data = message.value(QStringLiteral("data"));
    // An absent handlerName, as the page's send() produces, goes to the default handler; a present
    // but unregistered name is ignored below.
    if (!message.contains(QStringLiteral("handlerName"))) {
        if (m_defaultHandler)
            m_defaultHandler(data, reply);
        return;
    }
    // A handler the app does not know is ignored.
    const Handler handler = m_handlers.value(availableStringValue(message.value(QStringLiteral("handlerName"))));
    if (handler)
        handler(data, reply);
}

} // namespace platform
