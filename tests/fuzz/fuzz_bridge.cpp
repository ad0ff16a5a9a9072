// Page messages through the bridge's receiving side, handed over as the web
// channel does: nothing a page sends faults the native side; a call with a
// callback to a handler that answers gets one message per answer, to that
// callback, with the answer's data intact; anything else gets none.
#include "platform/foundation/Values.h"
#include "platform/ui/web/JsBridge.h"
#include "platform/ui/web/JsBridgeEndpoint.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QWebChannel>
#include <QWebEnginePage>

namespace {

QWebEnginePage* g_page = nullptr;
platform::JsBridge* g_bridge = nullptr;
platform::JsBridgeEndpoint* g_endpoint = nullptr;
QStringList g_toPage;
bool g_nativeCallWaiting = false;

using Reply = platform::JsBridge::ResponseCallback;

// How many answers each handler gives, and with what.
int answersOf(const QString& handler, bool named)
{
    if (!named)
        return 1;
    if (handler == QLatin1String("echo"))
        return 1;
    if (handler == QLatin1String("twice"))
        return 2;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Widgets);
    // A page that loads nothing; without an origin policy the bridge answers it.
    g_page = new QWebEnginePage;
    g_bridge = new platform::JsBridge(g_page, [](const QVariant& data, const Reply& reply) {
        reply(QVariantMap{{QStringLiteral("default"), data}});
    });
    g_bridge->registerHandler(QStringLiteral("echo"), [](const QVariant& data, const Reply& reply) { reply(data); });
    g_bridge->registerHandler(QStringLiteral("twice"), [](const QVariant& data, const Reply& reply) {
        reply(data);
        reply(data);
    });
    g_bridge->registerHandler(QStringLiteral("silent"), [](const QVariant&, const Reply&) {});
    g_endpoint = qobject_cast<platform::JsBridgeEndpoint*>(
        g_page->webChannel()->registeredObjects().value(QStringLiteral("campusBridge")));
    if (!g_endpoint)
        fuzz::fail("the bridge offers the page no endpoint");
    QObject::connect(g_endpoint, &platform::JsBridgeEndpoint::messageToPage,
                     [](const QString& message) { g_toPage << message; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One native call always waits for the page's answer, so that answers
    // ("responseId") have one to reach.
    if (!g_nativeCallWaiting) {
        g_nativeCallWaiting = true;
        g_bridge->callHandler(QStringLiteral("page"), QVariant(), [](const QVariant&) { g_nativeCallWaiting = false; });
    }
    g_toPage.clear();

    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    g_endpoint->postMessage(text);
    QCoreApplication::sendPostedEvents();   // the bridge handles messages from the event loop
    // Now and then the whole loop, so that the engine's own tasks do not pile up.
    static unsigned inputs = 0;
    if (++inputs % 256 == 0)
        QCoreApplication::processEvents();

    // What the page must get back, read from the message independently.
    int expected = 0;
    QString callbackId;
    QVariant answer;
    const std::optional<QVariant> parsed = platform::parseJson(text.toUtf8());
    if (parsed && parsed->typeId() == QMetaType::QVariantMap) {
        const QVariantMap message = parsed->toMap();
        callbackId = platform::availableStringValue(message.value(QStringLiteral("callbackId")));
        const bool isAnswer = !platform::availableStringValue(message.value(QStringLiteral("responseId"))).isEmpty();
        const bool named = message.contains(QStringLiteral("handlerName"));
        const QString handler = platform::availableStringValue(message.value(QStringLiteral("handlerName")));
        const QVariant data = message.value(QStringLiteral("data"));
        if (!isAnswer && !callbackId.isEmpty())
            expected = answersOf(handler, named);
        answer = named ? data : QVariant(QVariantMap{{QStringLiteral("default"), data}});
    }
    fuzz::check(g_toPage.size() == expected, "the page got a different number of answers",
                text + QStringLiteral("\n-> ") + g_toPage.join(QLatin1Char('\n')));
    // An answer carries what the handler gave, as it would read in the page.
    const std::optional<QVariant> answerInPage = platform::parseJson(platform::compactJson(answer));
    for (const QString& sent : g_toPage) {
        const std::optional<QVariant> reply = platform::parseJson(sent.toUtf8());
        fuzz::check(reply && reply->typeId() == QMetaType::QVariantMap, "an answer is no JSON object", sent);
        const QVariantMap map = reply->toMap();
        fuzz::check(map.value(QStringLiteral("responseId")).toString() == callbackId,
                    "an answer went to another callback", sent);
        fuzz::check(answerInPage && fuzz::sameValue(map.value(QStringLiteral("responseData")), *answerInPage),
                    "an answer's data changed on its way", sent);
    }
    return 0;
}
