#include "core/KXAPIManager.h"
#include "tests/platform/net/NetFixture.h"

#include <QFile>
#include <QSslSocket>
#include <QUrl>

namespace {

// requestsTo counts hits on this path to confirm the request got through.
const QString kCodeItems = QStringLiteral("/ajax/AjaxSystem/GetCodeItemByCodeCategoryName");

class TlsTest : public StandInTest {
protected:
    standin::ServerOptions serverOptions() const override
    {
        standin::ServerOptions options;
        // Turning TLS on makes campusBaseUrl start with https, as the first test asserts.
        options.tls = true;
        return options;
    }
};

class TlsWithExtraCaTest : public TlsTest {
protected:
    QString extraCaFile() const override { return standin::StandInServers::testCaCertificatePath(); }
};

// The server's certificate chains to a CA the app trusts, but names another host.
class TlsWrongHostTest : public TlsTest {
protected:
    standin::ServerOptions serverOptions() const override
    {
        // Starts from TlsTest's options so that TLS stays on.
        standin::ServerOptions options = TlsTest::serverOptions();
        options.wrongHostCertificate = true;
        return options;
    }
    QString extraCaFile() const override { return standin::StandInServers::wrongHostCaCertificatePath(); }
};

std::shared_ptr<Outcome> codeItems()
{
    auto outcome = std::make_shared<Outcome>();
    KXAPIManager::apiGetCodeItemByCodeCategoryName("x", recordInto(outcome));
    return outcome;
}

} // namespace

TEST_F(TlsTest, AnUntrustedCertificateIsRefused)
{
    ASSERT_TRUE(m_servers.campusBaseUrl().startsWith("https://"));
    auto outcome = wait(codeItems());
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error.kind(), platform::RequestError::Kind::Transport);
    EXPECT_TRUE(m_servers.requests().isEmpty());   // nothing was sent over the connection
}

TEST_F(TlsWithExtraCaTest, TheConfiguredCaIsTrusted)
{
    auto outcome = wait(codeItems());
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->error) << outcome->error.message().toStdString();
    EXPECT_TRUE(outcome->envelope().value("Success").toBool());
    EXPECT_EQ(requestsTo(kCodeItems).size(), 1);
}

TEST_F(TlsWrongHostTest, ACertificateForAnotherHostIsRefused)
{
    auto outcome = wait(codeItems());
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error.kind(), platform::RequestError::Kind::Transport);
    EXPECT_TRUE(m_servers.requests().isEmpty());

    // The same chain is accepted for the name it was made for, so the host
    // name alone is what the app refused.
    QFile caFile(standin::StandInServers::wrongHostCaCertificatePath());
    ASSERT_TRUE(caFile.open(QIODevice::ReadOnly));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslCertificate::fromData(caFile.readAll()));
    QSslSocket socket;
    socket.setSslConfiguration(config);
    // Verifies against the name the certificate was made for, not the host in the base URL.
    socket.setPeerVerifyName(QStringLiteral("campus.example.invalid"));
    const QUrl base(m_servers.campusBaseUrl());
    socket.connectToHostEncrypted(base.host(), quint16(base.port()));
    // Waits up to 10000 ms and prints the socket error if the handshake never finishes.
    EXPECT_TRUE(testsupport::waitUntil([&] { return socket.isEncrypted(); }, 10000))
        << socket.errorString().toStdString();
}
