#include "platform/foundation/Clock.h"
#include "platform/services/PushClient.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

using platform::Clock;
using platform::PushClient;

namespace {

// A push endpoint on loopback that answers each request at once with what the
// test scripts for its path, and notes the app-clock time of every request.
class PushEndpoint : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    // The answer to the n-th request (from 0) to a path.
    using Script = std::function<Answer(const QString& path, int n)>;

    explicit PushEndpoint(Script script) : m_script(std::move(script))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1/push").arg(m_server.serverPort()); }
    // App-clock seconds of the requests to a path, from the first one.
    QList<double> times(const QString& path) const
    {
        QList<double> result;
        for (const auto& [p, ms] : m_seen)
            if (p == path)
                result << (ms - m_seen.first().second) / 1000.0;
        return result;
    }

private:
    void serve(QTcpSocket* socket)
    {
        m_buffer[socket] += socket->readAll();
        if (!m_buffer[socket].contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = m_buffer.take(socket).split('\n').first().split(' ');
        const QString path = QUrl(QString::fromLatin1(requestLine.value(1))).path();
        int n = 0;
        for (const auto& seen : m_seen)
            n += seen.first == path;
        m_seen.append({path, Clock::nowMSecs()});
        const Answer answer = m_script(path, n);
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n"
                      + answer.body);
        socket->disconnectFromHost();
    }

    Script m_script;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffer;
    QList<QPair<QString, qint64>> m_seen;
};

const PushEndpoint::Answer kRegistered{200, R"({"success":true,"data":{"registration_id":"reg-1"}})"};
const PushEndpoint::Answer kNoMessages{200, R"({"success":true,"data":[]})"};
const PushEndpoint::Answer kNotJson{200, "<html>gateway</html>"};

// Whether the push client has a request that has not been answered and handled.
bool clientBusy()
{
    auto* network = PushClient::sharedInstance().findChild<QNetworkAccessManager*>();
    if (!network)
        return false;
    for (QNetworkReply* reply : network->findChildren<QNetworkReply*>())
        if (reply->isRunning())
            return true;
    return false;
}

// Runs the app's clock in one-second steps; before each step every request
// the client has sent is answered and handled (loopback, real time).
void runClockFor(double seconds)
{
    for (double t = 0; t < seconds; t += 1.0) {
        EXPECT_TRUE(testsupport::waitUntil([] { return !clientBusy(); }));
        QCoreApplication::processEvents();
        Clock::advance(1000);
    }
    EXPECT_TRUE(testsupport::waitUntil([] { return !clientBusy(); }));
}

// Seconds between consecutive entries.
QList<double> gaps(const QList<double>& times)
{
    QList<double> result;
    for (qsizetype i = 1; i < times.size(); ++i)
        result << times[i] - times[i - 1];
    return result;
}

class PushBackoff : public ::testing::Test {
protected:
    void SetUp() override { Clock::setManual(1700000000000LL); }
    void TearDown() override
    {
        PushClient::sharedInstance().stop();
        Clock::reset();
    }
    static void start(const PushEndpoint& endpoint)
    {
        PushClient::sharedInstance().setupWithOption({}, "key", "channel", false, endpoint.base());
    }
};

} // namespace

// An endpoint that never answers a registration as expected: the client tries
// again after 3 s, then twice as long each time; 7 tries in five minutes.
TEST_F(PushBackoff, RegistrationRetriesDoubleAgainstAnEndpointThatAnswersNonsense)
{
    const struct {
        const char* name;
        PushEndpoint::Answer answer;
    } cases[] = {
        {"not JSON", kNotJson},
        {"no registration id", {200, R"({"success":true,"data":{"id":7}})"}},
        {"refused", {200, R"({"success":false,"error":"busy"})"}},
        {"server error", {503, "{}"}},
    };
    for (const auto& c : cases) {
        PushEndpoint endpoint([&c](const QString&, int) { return c.answer; });
        start(endpoint);
        runClockFor(300);
        EXPECT_EQ(gaps(endpoint.times("/push/register")), (QList<double>{3, 6, 12, 24, 48, 96})) << c.name;
        PushClient::sharedInstance().stop();
    }
}

// The wait stops growing at five minutes, and a success starts it again from
// 3 s, for registration and polling alike.
TEST_F(PushBackoff, WaitIsCappedAndResetsAfterASuccess)
{
    PushEndpoint endpoint([](const QString& path, int n) {
        if (path == "/push/register")
            return n < 10 ? kNotJson : kRegistered;
        // Polls: three failures, one success (and the poll right after it), then failures.
        return n == 3 ? kNoMessages : kNotJson;
    });
    start(endpoint);
    runClockFor(3600);
    EXPECT_EQ(gaps(endpoint.times("/push/register")), (QList<double>{3, 6, 12, 24, 48, 96, 192, 300, 300, 300}));
    EXPECT_EQ(PushClient::sharedInstance().registrationID(), "reg-1");

    const QList<double> polls = endpoint.times("/push/poll");
    ASSERT_GE(polls.size(), 8);
    // The first poll follows the registration at once; after the successful
    // fourth poll the client polls again at once and then waits 3 s again.
    EXPECT_EQ(gaps(polls.mid(0, 8)), (QList<double>{3, 6, 12, 0, 3, 6, 12}));
}
