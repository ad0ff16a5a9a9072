#include "core/KXAPIManager.h"
#include "tests/net/NetFixture.h"

namespace {

const QString kCodeItems = QStringLiteral("/ajax/AjaxSystem/GetCodeItemByCodeCategoryName");

class TlsTest : public StandInTest {
protected:
    standin::ServerOptions serverOptions() const override
    {
        standin::ServerOptions options;
        options.tls = true;
        return options;
    }
};

class TlsWithExtraCaTest : public TlsTest {
protected:
    // The fixture writes this path into the configuration as KX_App_Extra_CA_File.
    QString extraCaFile() const override { return standin::StandInServers::testCaCertificatePath(); }
};

std::shared_ptr<Outcome> codeItems()
{
    auto outcome = std::make_shared<Outcome>();
    // Returns before the reply arrives; callers pass the outcome to wait.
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
