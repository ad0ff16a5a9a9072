// Replies far over the size cap, from a raw endpoint that makes its body as it
// writes: they fail as too large, and the connection is closed once about the
// cap has been taken, whatever the framing and however the request started;
// the push client and the picture loader keep the same cap.
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/CappedReplyBody.h"
#include "platform/net/NetworkThreadHold.h"
#include "platform/net/RequestManager.h"
#include "platform/services/PushClient.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using platform::RequestManager;
using ErrorKind = platform::RequestError::Kind;

namespace {

constexpr qint64 kCap = RequestManager::kDefaultMaxReplyBytes;
// What may pass the cap before the connection closes: the client's small
// read buffer and what the two sockets' kernel buffers hold on loopback. A
// client that lets its network thread read on while its main thread is
// behind takes many times this.
constexpr qint64 kSlack = 6 * 1024 * 1024;
// Where the endpoint gives up on a client that does not stop: far past the
// slack, yet small enough to be held whole by a client that reads it all.
constexpr qint64 kGiveUpAfter = kCap + 4 * kSlack;

// How the body's end is told.
enum class Framing {
    Declared,        // an honest Content-Length
    Chunked,         // chunked, no length
    LyingChunked,    // a small Content-Length beside a chunked body
    UntilClose,      // no length: the body ends when the connection closes
};

// One answer of the endpoint: `head` and `tail` are sent as they are, with
// filler between them up to `bodyBytes` in all (-1: filler without end); or,
// with `redirectTo`, a redirect there and no body.
struct StreamedReply {
    Framing framing = Framing::Chunked;
    QByteArray head;
    qint64 bodyBytes = -1;
    QByteArray tail;
    QString redirectTo;
};

// A raw HTTP endpoint on loopback. It answers each request with the reply
// the test gives for its path, writing the body as the connection takes it,
// and counts what it handed to the connection. Past kGiveUpAfter it ends the
// reply (so that a client without a cap sees it whole) and closes.
class StreamingEndpoint : public QObject {
public:
    using Script = std::function<StreamedReply(const QString& path)>;

    // It runs on its own thread, as a server would: it writes whenever the
    // connection takes more, however far the client's main thread is behind.
    explicit StreamingEndpoint(Script script) : m_script(std::move(script))
    {
        EXPECT_TRUE(m_server->listen(QHostAddress::LocalHost));
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                accept(socket);
        });
        moveToThread(&m_thread);
        m_thread.start();
    }
    ~StreamingEndpoint() override
    {
        QThread* home = QThread::currentThread();
        QMetaObject::invokeMethod(this, [this, home] { moveToThread(home); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
    }
    // Body bytes the connections took, for every answer so far.
    qint64 bodyBytesWritten() const { return m_bodyWritten; }
    bool allClosed() const { return m_open == 0; }
    int answers() const { return m_answers; }

private:
    struct Connection {
        QByteArray request;
        StreamedReply reply;
        qint64 sent = 0;          // body bytes given to the socket
        bool answering = false;
        bool ended = false;
    };

    void accept(QTcpSocket* socket)
    {
        ++m_open;
        // A small send buffer keeps what the kernel holds for the client small.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        auto connection = std::make_shared<Connection>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection] {
            connection->request += socket->readAll();
            if (connection->answering || !connection->request.contains("\r\n\r\n"))
                return;
            connection->answering = true;
            const QByteArray target = connection->request.split(' ').value(1);
            connection->reply = m_script(QUrl(QString::fromLatin1(target)).path());
            ++m_answers;
            if (!connection->reply.redirectTo.isEmpty()) {
                socket->write("HTTP/1.1 302 Found\r\nLocation: " + url(connection->reply.redirectTo).toLatin1()
                              + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            socket->write(headerFor(connection->reply));
            feed(socket, *connection);
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, connection](qint64 bytes) {
            m_written += bytes;
            feed(socket, *connection);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_open;
            socket->deleteLater();
        });
    }

    static QByteArray headerFor(const StreamedReply& reply)
    {
        QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        switch (reply.framing) {
        case Framing::Declared:
            header += "Content-Length: " + QByteArray::number(reply.bodyBytes) + "\r\n";
            break;
        case Framing::Chunked:
            header += "Transfer-Encoding: chunked\r\n";
            break;
        case Framing::LyingChunked:
            header += "Content-Length: 100\r\nTransfer-Encoding: chunked\r\n";
            break;
        case Framing::UntilClose:
            break;
        }
        return header + "Connection: close\r\n\r\n";
    }

    // Keeps a little queued on the socket until the body is out.
    void feed(QTcpSocket* socket, Connection& c)
    {
        if (!c.answering || c.ended || socket->state() != QAbstractSocket::ConnectedState)
            return;
        while (socket->bytesToWrite() < 128 * 1024 && !c.ended) {
            QByteArray piece;
            const qint64 total = c.reply.bodyBytes < 0 ? -1 : c.reply.bodyBytes;
            const qint64 fillerEnd = total < 0 ? -1 : total - c.reply.tail.size();
            if (c.sent < c.reply.head.size()) {
                piece = c.reply.head.mid(c.sent);
            } else if (fillerEnd >= 0 ? c.sent < fillerEnd : c.sent < kGiveUpAfter) {
                const qint64 until = fillerEnd >= 0 ? fillerEnd : kGiveUpAfter;
                piece = QByteArray(int(qMin<qint64>(32 * 1024, until - c.sent)), 'x');
            } else {
                piece = c.reply.tail;
                c.ended = true;
            }
            c.sent += piece.size();
            m_bodyWritten += piece.size();
            if (c.reply.framing == Framing::Chunked || c.reply.framing == Framing::LyingChunked) {
                if (!piece.isEmpty())
                    socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
                if (c.ended)
                    socket->write("0\r\n\r\n");
            } else {
                socket->write(piece);
            }
        }
        if (c.ended)
            socket->disconnectFromHost();
    }

    Script m_script;
    QThread m_thread;
    QTcpServer* m_server = new QTcpServer(this);
    std::atomic<qint64> m_written = 0;
    std::atomic<qint64> m_bodyWritten = 0;
    std::atomic<int> m_open = 0;
    std::atomic<int> m_answers = 0;
};

struct Outcome {
    int calls = 0;
    platform::RequestError error;
    QVariant reply;
};

// How a request goes out: each but a plain GET starts on the network thread
// later than the request is made.
enum class Send { Get, Post, Multipart };

std::shared_ptr<Outcome> send(const QString& url, Send how = Send::Get)
{
    auto outcome = std::make_shared<Outcome>();
    platform::Completion completion = [outcome](const platform::RequestError& error, const QVariant& reply, bool,
                                                 const platform::RequestHandle&) {
        ++outcome->calls;
        outcome->error = error;
        outcome->reply = reply;
    };
    RequestManager& manager = RequestManager::sharedManager();
    switch (how) {
    case Send::Get:
        manager.GET(url, {}, completion);
        break;
    case Send::Post:
        manager.POST(url, {{"page", 1}}, completion);
        break;
    case Send::Multipart:
        manager.POSTMultipart(url, {{"file", "picture bytes", "a.png", "image/png"}}, completion);
        break;
    }
    return outcome;
}

std::shared_ptr<Outcome> get(const QString& url)
{
    return send(url, Send::Get);
}

// A reply of just these bytes, with its length.
StreamedReply whole(const QByteArray& body)
{
    return {Framing::Declared, body, body.size(), {}};
}

// A JSON reply of exactly `bytes`, its message made of filler.
StreamedReply jsonOfLength(Framing framing, qint64 bytes)
{
    return {framing, "{\"Success\":true,\"Msg\":\"", bytes, "\"}"};
}

} // namespace

// Far over the cap, told by its length or only by what arrives: the request
// fails as too large, and the endpoint could hand over no more than the cap
// and a bounded slack before the connection closed.
TEST(OverCapReplies, AreCutOffAsTheyArrive)
{
    const struct {
        const char* name;
        StreamedReply reply;
    } cases[] = {
        {"declared 48 MB", jsonOfLength(Framing::Declared, 48 * 1024 * 1024)},
        {"chunked without end", jsonOfLength(Framing::Chunked, -1)},
        {"small length beside a chunked body", jsonOfLength(Framing::LyingChunked, -1)},
        {"no length, until the connection closes", jsonOfLength(Framing::UntilClose, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamingEndpoint endpoint([&c](const QString&) { return c.reply; });
        const auto outcome = get(endpoint.url(QStringLiteral("/ajax/list")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0 && endpoint.allClosed(); }, 30000));
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error.kind(), ErrorKind::Transport);
        EXPECT_EQ(outcome->error.message(), "the reply is too large");
        EXPECT_FALSE(outcome->reply.isValid());
        EXPECT_LE(endpoint.bodyBytesWritten(), kCap + kSlack);
        EXPECT_EQ(RequestManager::sharedManager().requestsInFlight(), 0);
    }
}

// Requests that start on the network thread only after they were made (a
// post, an upload) or start again there (a redirect, to a reply without end)
// are held to the cap as well.
TEST(OverCapReplies, RequestsThatStartLaterOrAnewAreCutOffToo)
{
    const struct {
        const char* name;
        Send how;
        const char* path;
    } cases[] = {
        {"form post", Send::Post, "/ajax/list"},
        {"multipart post", Send::Multipart, "/upload"},
        {"get redirected", Send::Get, "/moved"},
        {"post redirected", Send::Post, "/moved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamingEndpoint endpoint([](const QString& path) {
            StreamedReply reply = jsonOfLength(Framing::Chunked, -1);
            if (path == QLatin1String("/moved"))
                reply.redirectTo = QStringLiteral("/endless");
            return reply;
        });
        const auto outcome = send(endpoint.url(QString::fromLatin1(c.path)), c.how);
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0 && endpoint.allClosed(); }, 30000));
        EXPECT_EQ(outcome->error.message(), "the reply is too large");
        EXPECT_LE(endpoint.bodyBytesWritten(), kCap + kSlack);
        EXPECT_EQ(endpoint.answers(), c.path == std::string("/moved") ? 2 : 1);
    }
}

// A reply that the network thread starts reading before its read limit
// arrives, it reads to the end in one go; so the limit must be in force
// however late the sending thread gets to it. Here that thread stalls right
// after the start, as a busy machine may stall it, for a manager's first
// request, a later one, and a redirect's new start.
TEST(OverCapReplies, ASenderHeldUpRightAfterTheStartStillCutsOff)
{
    if (!platform::NetworkThreadHold::isAvailable())
        GTEST_SKIP() << "the network thread hold is left out on this Qt";
    QNetworkAccessManager manager;
    const auto stall = [] { QThread::msleep(300); };
    const struct {
        const char* name;
        const char* path;
    } rounds[] = {
        {"first request", "/ajax/list"},
        {"later request", "/ajax/list"},
        {"redirected request", "/moved"},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        StreamingEndpoint endpoint([](const QString& path) {
            StreamedReply reply = jsonOfLength(Framing::Chunked, -1);
            if (path == QLatin1String("/moved"))
                reply.redirectTo = QStringLiteral("/endless");
            return reply;
        });
        const bool redirected = round.path == std::string("/moved");
        platform::CappedReplyBody* body = platform::CappedReplyBody::send(
            &manager,
            [&] {
                QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(endpoint.url(QString::fromLatin1(round.path)))));
                if (!redirected) {
                    stall();
                } else {
                    // The reply queues its new start on this thread before it
                    // tells of the redirect, and that start queues what follows
                    // it only as it runs: a call queued here runs in between.
                    QObject::connect(reply, &QNetworkReply::redirected, reply,
                                     [reply, stall] { QMetaObject::invokeMethod(reply, stall, Qt::QueuedConnection); });
                }
                return reply;
            },
            kCap);
        QPointer<QNetworkReply> reply = body->reply();
        ASSERT_TRUE(testsupport::waitUntil([&] { return reply->isFinished() && endpoint.allClosed(); }, 30000));
        EXPECT_TRUE(body->isTooLarge());
        EXPECT_LE(endpoint.bodyBytesWritten(), kCap + kSlack);
        EXPECT_EQ(endpoint.answers(), redirected ? 2 : 1);
        delete reply;
    }
}

// Exactly the cap, however it is framed, is a reply and arrives whole.
TEST(OverCapReplies, OneAtTheCapArrivesWhole)
{
    for (Framing framing : {Framing::Declared, Framing::Chunked, Framing::UntilClose}) {
        SCOPED_TRACE(int(framing));
        StreamingEndpoint endpoint([framing](const QString&) { return jsonOfLength(framing, kCap); });
        const auto outcome = get(endpoint.url(QStringLiteral("/ajax/list")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0; }, 30000));
        EXPECT_FALSE(outcome->error) << outcome->error.message().toStdString();
        EXPECT_EQ(outcome->reply.toMap().value("Msg").toString().size(), kCap - 25);
    }
}

// The push endpoint's replies are held to the same cap: a poll far over it
// delivers nothing, and is cut off as it arrives.
TEST(OverCapReplies, PushPollsKeepTheCap)
{
    using platform::PushClient;
    // The failed poll is tried again only when the app's clock moves on.
    platform::Clock::setManual(1700000000000LL);
    StreamingEndpoint endpoint([](const QString& path) -> StreamedReply {
        if (path == QLatin1String("/push/register"))
            return whole(R"({"success":true,"data":{"registration_id":"reg-1"}})");
        // One message whose text has no end (or ends only where the endpoint gives up).
        return {Framing::Chunked, R"({"success":true,"data":[{"title":"t","content":")", -1, R"("}]})"};
    });
    int delivered = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, PushClient::NetworkDidReceiveMessagesNotification,
        [&delivered](const platform::Notification&) { ++delivered; });

    PushClient::sharedInstance().setupWithOption({}, "key", "channel", false, endpoint.url(QStringLiteral("/push")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return endpoint.answers() >= 2 && endpoint.allClosed(); }, 30000));
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(endpoint.answers(), 2);
    EXPECT_LE(endpoint.bodyBytesWritten(), kCap + kSlack);
    PushClient::sharedInstance().stop();
    platform::Clock::reset();
}

// A picture address that answers far over the cap is cut off as it arrives
// too: the view keeps its placeholder and nothing is cached.
TEST(OverCapReplies, PicturesKeepTheCap)
{
    using platform::ImageLoader;
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const struct {
        const char* name;
        StreamedReply reply;
    } cases[] = {
        {"declared 48 MB", {Framing::Declared, png, 48 * 1024 * 1024, {}}},
        {"chunked without end", {Framing::Chunked, png, -1, {}}},
    };
    QPixmap green(4, 4);
    green.fill(Qt::green);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamingEndpoint endpoint([&c](const QString&) { return c.reply; });
        ImageLoader loader(testsupport::scratchDir() + QStringLiteral("/pictures"));
        platform::ImageView view;
        const QUrl address(endpoint.url(QStringLiteral("/big.png")));
        int calls = 0;
        bool ok = true;
        loader.setImageWithURL(&view, address, platform::Image(green),
                               [&](const platform::Image&, ImageLoader::Source, bool success) {
                                   ++calls;
                                   ok = success;
                               });
        ASSERT_TRUE(testsupport::waitUntil([&] { return calls > 0 && endpoint.allClosed(); }, 30000));
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(ok);
        EXPECT_EQ(view.image().pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
        EXPECT_FALSE(QFile::exists(loader.diskCachePath(address)));
        EXPECT_LE(endpoint.bodyBytesWritten(), kCap + kSlack);
    }
}
