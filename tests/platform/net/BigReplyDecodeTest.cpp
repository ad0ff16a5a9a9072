// Big reply bodies are decoded on a worker and delivered on the main thread,
// with the same guarantees as small ones: once, whole, cancellable until
// delivered, counted in flight until their completion has run. Long form
// bodies are encoded on that worker before they go out, with the same
// guarantees.
#include "platform/foundation/Values.h"
#include "platform/net/RequestManager.h"
#include "tests/platform/net/NetFixture.h"

#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>

using platform::RequestManager;
using standin::ScriptedReply;
using ErrorKind = platform::RequestError::Kind;

namespace {

const QString kPath = QStringLiteral("/ajax/AjaxSystem/GetCodeItemByCodeCategoryName");
const QString kPostPath = QStringLiteral("/ajax/AjaxSystem/GetMobileVersion");

// A campus envelope with `items` rows, each with Chinese text: well over the
// size decoded inline once there are a few thousand.
QByteArray bigEnvelope(int items)
{
    QByteArray rows;
    for (int i = 0; i < items; ++i) {
        if (i)
            rows += ',';
        rows += QStringLiteral("{\"CodeItemId\":%1,\"CodeItemName\":\"第%1项 \\\"引号\\\" 中文\"}").arg(i).toUtf8();
    }
    return "{\"Success\":true,\"Code\":0,\"Msg\":\"\",\"ReturnObj\":[" + rows + "]}";
}

// A form value longer than the text encoded inline, with every kind of
// character the encoding treats apart.
QString longFormValue()
{
    QString text;
    while (text.size() <= RequestManager::kInlineDecodeBytes)
        text += QStringLiteral("食堂 a&b=c+d%e/f?g#h 中文😀 ");
    return text;
}

ScriptedReply rawBody(const QByteArray& body)
{
    ScriptedReply reply;
    reply.kind = ScriptedReply::Kind::RawBody;
    reply.body = body;
    return reply;
}

// Keeps the manager's decode worker busy, so that a big body waits for it
// between its arrival and its delivery, for as long as the test needs.
class WorkerHold {
public:
    explicit WorkerHold(QThreadPool* pool)
    {
        pool->start([gate = m_gate] { gate->acquire(); });
    }
    ~WorkerHold() { release(); }
    void release()
    {
        if (!m_released)
            m_gate->release();
        m_released = true;
    }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};

class BigReplyDecodeTest : public StandInTest {
protected:
    RequestManager& manager() { return RequestManager::sharedManager(); }
    QString campus(const QString& path) const { return m_servers.campusBaseUrl() + path; }
};

} // namespace

TEST_F(BigReplyDecodeTest, BigBodiesArriveWholeOnTheMainThreadAfterTheWorker)
{
    const QByteArray big = bigEnvelope(8000);
    ASSERT_GT(big.size(), RequestManager::kInlineDecodeBytes);
    QByteArray notJson = big;
    notJson.chop(1);   // cut off at the end: the decoder must see the whole body

    struct Case {
        const char* name;
        QByteArray body;
        bool valid;
    };
    const Case cases[] = {
        {"big JSON", big, true},
        {"big body that is not JSON", notJson, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_servers.scriptNextReplies(kPath, {rawBody(c.body)});
        WorkerHold hold(manager().decodePool());
        auto outcome = std::make_shared<Outcome>();
        manager().GET(campus(kPath), {}, recordInto(outcome));
        // Arrived and waiting for the worker, not decoded on the main thread.
        ASSERT_TRUE(testsupport::waitUntil([&] { return manager().decodesPending() == 1; }));
        EXPECT_EQ(outcome->calls, 0);
        hold.release();
        wait(outcome);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->onMainThread);
        EXPECT_EQ(manager().decodesPending(), 0);
        if (c.valid) {
            ASSERT_FALSE(outcome->error) << outcome->error.message().toStdString();
            EXPECT_EQ(outcome->reply, *platform::parseJson(c.body));
            const QVariantList rows = outcome->envelope().value("ReturnObj").toList();
            ASSERT_EQ(rows.size(), 8000);
            EXPECT_EQ(rows.last().toMap().value("CodeItemName").toString(),
                      QStringLiteral("第7999项 \"引号\" 中文"));
        } else {
            EXPECT_EQ(outcome->error.kind(), ErrorKind::Transport);
            EXPECT_FALSE(outcome->reply.isValid());
        }
    }
}

TEST_F(BigReplyDecodeTest, CancelledWhileDecodingGetsOnlyItsCancelledCompletion)
{
    m_servers.scriptNextReplies(kPath, {rawBody(bigEnvelope(8000))});
    // The hook judges replies that are delivered; a cancelled one is not.
    int judged = 0;
    manager().setReplyHook([&](const platform::RequestHandle&, const platform::RequestError&, const QVariant&,
                               platform::Completion&) {
        ++judged;
        return true;
    });
    WorkerHold hold(manager().decodePool());
    auto outcome = std::make_shared<Outcome>();
    platform::RequestHandle request = manager().GET(campus(kPath), {}, recordInto(outcome));
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager().decodesPending() == 1; }));

    request.cancel();
    EXPECT_EQ(manager().requestsInFlight(), 0);
    hold.release();
    // Both the cancelled completion and the decoded body have come back.
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0 && manager().decodesPending() == 0; }));
    testsupport::processEventsFor(50);

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(judged, 0);
    EXPECT_EQ(outcome->error.kind(), ErrorKind::Cancelled);
    EXPECT_FALSE(outcome->reply.isValid());
    EXPECT_TRUE(request.isFinished());
    EXPECT_EQ(manager().requestsInFlight(), 0);
}

TEST_F(BigReplyDecodeTest, CountedInFlightUntilItsCompletionHasRun)
{
    m_servers.scriptNextReplies(kPath, {rawBody(bigEnvelope(8000))});
    WorkerHold hold(manager().decodePool());
    int inFlightDuringCompletion = -1;
    bool finishedDuringCompletion = false;
    auto outcome = std::make_shared<Outcome>();
    const platform::Completion record = recordInto(outcome);
    platform::RequestHandle request = manager().GET(
        campus(kPath), {},
        [&, record](const platform::RequestError& error, const QVariant& reply, bool fromCache,
                    const platform::RequestHandle& handle) {
            inFlightDuringCompletion = RequestManager::sharedManager().requestsInFlight();
            finishedDuringCompletion = handle.isFinished();
            record(error, reply, fromCache, handle);
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager().decodesPending() == 1; }));
    EXPECT_EQ(manager().requestsInFlight(), 1);
    EXPECT_FALSE(request.isFinished());

    hold.release();
    wait(outcome);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(inFlightDuringCompletion, 1);
    EXPECT_TRUE(finishedDuringCompletion);
    EXPECT_EQ(manager().requestsInFlight(), 0);
}

TEST_F(BigReplyDecodeTest, ADecodeEndingAfterTheManagerIsGoneDeliversNothing)
{
    m_servers.scriptNextReplies(kPath, {rawBody(bigEnvelope(20000))});
    auto hold = std::make_unique<WorkerHold>(manager().decodePool());
    auto outcome = std::make_shared<Outcome>();
    manager().GET(campus(kPath), {}, recordInto(outcome));
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager().decodesPending() == 1; }));

    // As the application scope does at exit, with the decode about to run.
    QPointer<RequestManager> gone = &manager();
    hold->release();
    delete gone.data();
    testsupport::processEventsFor(100);
    EXPECT_EQ(outcome->calls, 0);
}

// Sent without keeping its handle, as most callers do: it still goes out,
// once encoded, and is in flight from the start.
TEST_F(BigReplyDecodeTest, LongFormsAreEncodedOnTheWorkerAndArriveIntact)
{
    const QString text = longFormValue();
    WorkerHold hold(manager().decodePool());
    auto outcome = std::make_shared<Outcome>();
    manager().POST(campus(kPostPath), {{"AppType", text}, {"n", 2}}, recordInto(outcome));
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager().decodesPending() == 1; }));
    EXPECT_EQ(manager().requestsInFlight(), 1);
    testsupport::processEventsFor(100);
    EXPECT_TRUE(requestsTo(kPostPath).isEmpty());

    hold.release();
    wait(outcome);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->error) << outcome->error.message().toStdString();
    EXPECT_TRUE(outcome->onMainThread);
    const auto seen = requestsTo(kPostPath);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].query.queryItemValue("AppType", QUrl::FullyDecoded), text);
    EXPECT_EQ(seen[0].query.queryItemValue("n"), "2");
    EXPECT_EQ(manager().requestsInFlight(), 0);
}

TEST_F(BigReplyDecodeTest, ALongFormCancelledWhileEncodingIsNeverSent)
{
    WorkerHold hold(manager().decodePool());
    auto outcome = std::make_shared<Outcome>();
    platform::RequestHandle request =
        manager().POST(campus(kPostPath), {{"AppType", longFormValue()}}, recordInto(outcome));
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager().decodesPending() == 1; }));

    request.cancel();
    EXPECT_EQ(manager().requestsInFlight(), 0);
    hold.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0 && manager().decodesPending() == 0; }));
    testsupport::processEventsFor(100);

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error.kind(), ErrorKind::Cancelled);
    EXPECT_TRUE(requestsTo(kPostPath).isEmpty());
    EXPECT_EQ(manager().requestsInFlight(), 0);
}
