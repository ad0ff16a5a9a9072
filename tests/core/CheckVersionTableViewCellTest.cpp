/*
 * Tests CheckVersionTableViewCell against the local servers or a refused port. Constructing a cell
 * sends a silent version request. checkAppVersionInCell is the tap path: it keeps a successful
 * reply, shows a toast or calls the delegate, and shows a spinner while it waits. The manual clock
 * keeps toasts on screen until letToastsGo advances it. The settings list's row taps call
 * checkAppVersionInCell, so each "tap" here is a direct call to it.
 */
#include "core/CheckVersionTableViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"
#include "server/StandInServers.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// This path is used both to script replies and to count the version requests the cell sends.
const QString kVersionPath = QStringLiteral("/ajax/AjaxSystem/GetMobileVersion");
const QString kNetworkToast = QStringLiteral("当前网络不可用，请检查您的网络设置");
const QString kLatestToast = QStringLiteral("当前已是最新版本");

// The app's own build is 100 (resources/Info.plist).
standin::ScriptedReply versionReply(int versionNumber, bool success = true)
{
    // The VersionNumber is compared with the app's build of 100, so 101 counts as newer and 100 or
    // 99 do not.
    const QJsonObject version{{"VersionNumber", versionNumber},
                              {"IsMust", false},
                              {"UpdateDetail", "<p>新版本</p>"},
                              {"DownLoadPath", "http://127.0.0.1/app.ipa"}};
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::RawBody;
    reply.body = QJsonDocument(QJsonObject{{"Success", success}, {"ReturnObj", version}, {"Msg", ""}, {"Code", 0}})
                     .toJson(QJsonDocument::Compact);
    return reply;
}

// This reply carries only a status code, so it can exercise the cell's HTTP error handling.
standin::ScriptedReply httpStatus(int status)
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::HttpStatus;
    reply.code = status;
    return reply;
}

// Records every versionInfo map in arrival order, so tests can count the delegate calls and
// compare the payloads.
struct RecordingDelegate : CheckVersionTableViewCellDelegate {
    QList<QVariantMap> received;
    void checkAppVersionInCellSuccessWithAppVersionInfo(const QVariantMap& versionInfo) override
    {
        received << versionInfo;
    }
};

// The stand-in campus server (or a refused port) as the app's host, a key
// window for the toasts, and the manual clock so toasts stay until advanced.
// The settings list, whose row taps call checkAppVersionInCell, comes with its
// own screen; until then a "tap" here is that call.
class CheckVersionCellTest : public ::testing::Test {
protected:
    // The clock starts at the real time but advances only on demand. TearDown restores it so later
    // tests get real time.
    void SetUp() override { platform::Clock::setManual(QDateTime::currentMSecsSinceEpoch()); }
    void TearDown() override { platform::Clock::reset(); }

    void useStandIn()
    {
        ASSERT_TRUE(m_servers.start());
        writeConfiguration(m_servers.campusBaseUrl());
    }

    void useRefusedPort()
    {
        // Listening on an ephemeral port and then closing it gives a local port where nothing
        // listens, so requests to it fail to connect.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        writeConfiguration(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }

    // The same host is written for both configured hosts. The window is made key and visible
    // because shownToasts reads the HUDs attached to it.
    void writeConfiguration(const QString& host)
    {
        testsupport::writeTestConfiguration(testsupport::scratchDir(), host, host);
        m_window = std::make_unique<platform::Window>();
        m_window->makeKeyAndVisible();
    }

    // Constructing the cell sends its silent check, so any reply meant for that check must be
    // scripted before this call.
    std::unique_ptr<CheckVersionTableViewCell> makeCell()
    {
        auto cell = std::make_unique<CheckVersionTableViewCell>();
        cell->resize(375, 50);
        return cell;
    }

    int versionRequests() const
    {
        int n = 0;
        for (const auto& r : m_servers.requests())
            n += r.path == kVersionPath;
        return n;
    }

    bool waitForVersionRequests(int count)
    {
        return testsupport::waitUntil([&] { return versionRequests() >= count; });
    }

    QStringList shownToasts() const
    {
        QStringList texts;
        for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(m_window.get()))
            texts << hud->detailsLabelText();
        return texts;
    }

    void letToastsGo()
    {
        // Advancing 2000 ms and processing events must remove every toast, so each test's next
        // toast check sees only new ones.
        platform::Clock::advance(2000);
        platform::TestDriver::processEvents();
        ASSERT_TRUE(shownToasts().isEmpty());
    }

    static bool waitUntilIdle(CheckVersionTableViewCell& cell)
    {
        return testsupport::waitUntil([&] { return !cell.isVersionChecking(); });
    }

    standin::StandInServers m_servers;
    std::unique_ptr<platform::Window> m_window;
};

} // namespace

TEST_F(CheckVersionCellTest, RowShowsTitleVersionAndPlacesMarkerBesideDetail)
{
    useStandIn();
    auto cell = makeCell();
    EXPECT_EQ(cell->reuseIdentifier(), "CheckVersionTableViewCell");
    EXPECT_EQ(cell->cellStyle(), platform::TableViewCellStyle::Value1);
    EXPECT_EQ(cell->accessoryType(), platform::TableViewCellAccessory::DisclosureIndicator);
    EXPECT_EQ(cell->textLabel()->text(), "检查更新");
    EXPECT_EQ(cell->detailTextLabel()->text(), "V1.0.0");

    platform::ImageView* marker = cell->checkNewImageview();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isHidden());
    EXPECT_FALSE(marker->image().isNull());
    const QRectF detail = cell->detailTextLabel()->frame();
    EXPECT_EQ(marker->frame().size(), QSizeF(40, 18));
    // The marker's right edge sits 5 points left of the detail label, and its centre lies within 1
    // point of the detail's vertical centre.
    EXPECT_DOUBLE_EQ(marker->frame().right(), detail.left() - 5);
    EXPECT_NEAR(marker->frame().center().y(), detail.center().y(), 1.0);

    // The table's register-by-class path asks for a default-style cell.
    CheckVersionTableViewCell registered(platform::TableViewCellStyle::Default, "CheckVersionTableViewCell");
    // Even a Default request yields Value1, so both creation paths give the same row.
    EXPECT_EQ(registered.cellStyle(), platform::TableViewCellStyle::Value1);
}

// The silent check at creation: the marker follows a successful reply and
// nothing else; no toast in any case.
TEST_F(CheckVersionCellTest, SilentCheckShowsMarkerOnlyForNewerVersion)
{
    struct Case {
        const char* name;
        standin::ScriptedReply reply;
        bool markerShown;
    };
    // Only a successful reply with a build above 100 shows the marker. Success false hides it even
    // when the build is 101, and so does HTTP 500.
    const Case cases[] = {
        {"newer", versionReply(101), true},
        {"same build", versionReply(100), false},
        {"older", versionReply(99), false},
        {"Success false with a newer version", versionReply(101, false), false},
        {"HTTP 500", httpStatus(500), false},
    };
    useStandIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the requests lets waitForVersionRequests(1) wait for this cell's own silent
        // request. The reply is scripted first because creating the cell sends that request.
        m_servers.clearRequests();
        m_servers.scriptNextReplies(kVersionPath, {c.reply});
        auto cell = makeCell();
        ASSERT_TRUE(waitForVersionRequests(1));
        // A marker that appears can be awaited. A hidden marker has no event to wait for, so the
        // test waits a fixed 300 ms instead.
        if (c.markerShown)
            EXPECT_TRUE(testsupport::waitUntil([&] { return !cell->checkNewImageview()->isHidden(); }));
        else
            testsupport::processEventsFor(300);
        EXPECT_EQ(!cell->checkNewImageview()->isHidden(), c.markerShown);
        EXPECT_TRUE(shownToasts().isEmpty());
        // The silent reply is not kept: a tap still asks.
        EXPECT_TRUE(cell->versionInfo().isEmpty());
        EXPECT_FALSE(cell->isNew());
    }
}

TEST_F(CheckVersionCellTest, SilentCheckAgainstRefusedPortLeavesMarkerHidden)
{
    useRefusedPort();
    auto cell = makeCell();
    testsupport::processEventsFor(300);
    EXPECT_TRUE(cell->checkNewImageview()->isHidden());
    EXPECT_TRUE(shownToasts().isEmpty());
}

// A failed tap-check keeps nothing, so the next tap asks the server again.
TEST_F(CheckVersionCellTest, FailedTapCheckShowsItsMessageAndNextTapAsksAgain)
{
    struct Case {
        const char* name;
        standin::ScriptedReply reply;
        QStringList toasts;
    };
    const Case cases[] = {
        {"HTTP 500", httpStatus(500), {kNetworkToast}},
        {"not JSON", [] {
             standin::ScriptedReply r;
             r.kind = standin::ScriptedReply::Kind::RawBody;
             r.body = "<html>gateway</html>";
             return r;
         }(), {kNetworkToast}},
        {"Success false", versionReply(101, false), {}},
    };
    useStandIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_servers.clearRequests();
        auto cell = makeCell();
        // The reply is scripted only after the silent request has arrived, so the scripted reply
        // goes to the tap and not to the silent check.
        ASSERT_TRUE(waitForVersionRequests(1));
        m_servers.scriptNextReplies(kVersionPath, {c.reply});
        cell->checkAppVersionInCell();
        ASSERT_TRUE(waitUntilIdle(*cell));
        // HTTP 500 and a non-JSON body both give the network toast, while Success false gives no
        // toast at all.
        EXPECT_EQ(shownToasts(), c.toasts);
        EXPECT_EQ(cell->accessoryView(), nullptr);
        EXPECT_EQ(cell->accessoryType(), platform::TableViewCellAccessory::DisclosureIndicator);
        EXPECT_TRUE(cell->versionInfo().isEmpty());
        EXPECT_TRUE(cell->checkNewImageview()->isHidden());
        letToastsGo();

        // The server is back: the next tap asks and answers from its reply.
        cell->checkAppVersionInCell();
        ASSERT_TRUE(waitUntilIdle(*cell));
        // Three requests are the silent check, the failed tap and this retry. The retry gets the
        // server's unscripted reply, which is the latest-version case.
        EXPECT_EQ(versionRequests(), 3);
        EXPECT_EQ(shownToasts(), QStringList{kLatestToast});
        letToastsGo();
    }
}

TEST_F(CheckVersionCellTest, TapAgainstRefusedPortShowsNetworkToastEachTime)
{
    useRefusedPort();
    auto cell = makeCell();
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        cell->checkAppVersionInCell();
        // The flag is already set when the call returns, so the request completes asynchronously
        // and the toast comes only after it fails.
        EXPECT_TRUE(cell->isVersionChecking());
        ASSERT_TRUE(waitUntilIdle(*cell));
        EXPECT_EQ(shownToasts(), QStringList{kNetworkToast});
        EXPECT_EQ(cell->accessoryView(), nullptr);
        letToastsGo();
    }
}

TEST_F(CheckVersionCellTest, CurrentVersionIsKeptAndLaterTapsAskNothing)
{
    useStandIn();
    RecordingDelegate delegate;
    auto cell = makeCell();
    cell->setDelegate(&delegate);
    ASSERT_TRUE(waitForVersionRequests(1));
    cell->checkAppVersionInCell();   // the stand-in's build 2 is older than the app's 100
    ASSERT_TRUE(waitUntilIdle(*cell));
    EXPECT_EQ(shownToasts(), QStringList{kLatestToast});
    // The first tap keeps the server's unscripted reply, build 2. It is not newer than 100, so the
    // cell shows the latest toast and no marker.
    EXPECT_EQ(cell->versionInfo().value("VersionNumber").toInt(), 2);
    EXPECT_FALSE(cell->isNew());
    EXPECT_TRUE(cell->checkNewImageview()->isHidden());

    m_servers.clearRequests();
    // The 101 reply would turn the answer into "newer", so later taps can only keep showing the
    // latest toast if they send no request.
    m_servers.scriptNextReplies(kVersionPath, {versionReply(101)});   // would change the answer if asked
    for (int tap = 0; tap < 3; ++tap) {
        SCOPED_TRACE(tap);
        // Each toast is cleared first, so the list holds only the toast from this tap. That toast
        // is already present when the call returns, with no wait.
        letToastsGo();
        cell->checkAppVersionInCell();
        EXPECT_FALSE(cell->isVersionChecking());
        EXPECT_EQ(shownToasts(), QStringList{kLatestToast});
    }
    testsupport::processEventsFor(100);
    EXPECT_EQ(versionRequests(), 0);
    EXPECT_TRUE(delegate.received.isEmpty());
}

TEST_F(CheckVersionCellTest, NewerVersionGoesToDelegateFromTheKeptReply)
{
    useStandIn();
    RecordingDelegate delegate;
    // Two replies are scripted because the silent check takes the first and the tap takes the
    // second. Both say 101, so the kept reply is newer.
    m_servers.scriptNextReplies(kVersionPath, {versionReply(101), versionReply(101)});
    auto cell = makeCell();
    cell->setDelegate(&delegate);
    ASSERT_TRUE(waitForVersionRequests(1));
    cell->checkAppVersionInCell();
    ASSERT_TRUE(waitUntilIdle(*cell));
    ASSERT_EQ(delegate.received.size(), 1);
    const QVariantMap info = delegate.received.first();
    EXPECT_EQ(info.value("VersionNumber").toInt(), 101);
    EXPECT_EQ(info.value("DownLoadPath").toString(), "http://127.0.0.1/app.ipa");
    EXPECT_EQ(info.value("UpdateDetail").toString(), "<p>新版本</p>");
    EXPECT_TRUE(cell->isNew());
    EXPECT_FALSE(cell->checkNewImageview()->isHidden());
    EXPECT_TRUE(shownToasts().isEmpty());

    // A second tap calls the delegate at once with the kept map, and the request count stays at 2.
    cell->checkAppVersionInCell();
    EXPECT_EQ(delegate.received.size(), 2);
    EXPECT_EQ(delegate.received.last(), info);
    EXPECT_EQ(versionRequests(), 2);

    // Without a delegate a newer version is never reported as the latest.
    cell->setDelegate(nullptr);
    cell->checkAppVersionInCell();
    EXPECT_TRUE(shownToasts().isEmpty());
}

// While a tap-check waits, the spinner stands in for the disclosure mark and
// further taps send nothing.
TEST_F(CheckVersionCellTest, OneRequestAtATimeWithSpinnerAsAccessory)
{
    useStandIn();
    auto cell = makeCell();
    ASSERT_TRUE(waitForVersionRequests(1));
    // A 300 ms delay keeps the tap's request open long enough for the extra taps and the spinner
    // checks to run.
    standin::ScriptedReply slow;
    slow.kind = standin::ScriptedReply::Kind::Delay;
    slow.delayMs = 300;
    m_servers.scriptNextReplies(kVersionPath, {slow});

    cell->checkAppVersionInCell();
    ASSERT_TRUE(cell->isVersionChecking());
    auto* spinner = qobject_cast<platform::ActivityIndicator*>(cell->accessoryView());
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner, cell->indicatorView());
    EXPECT_TRUE(spinner->isAnimating());
    for (int tap = 0; tap < 3; ++tap)
        cell->checkAppVersionInCell();
    EXPECT_EQ(cell->accessoryView(), spinner);

    ASSERT_TRUE(waitUntilIdle(*cell));
    // Two requests are the silent check and the first tap, so the three extra taps sent nothing.
    // The spinner then goes and the disclosure mark returns.
    EXPECT_EQ(versionRequests(), 2);
    EXPECT_EQ(cell->accessoryView(), nullptr);
    EXPECT_EQ(cell->accessoryType(), platform::TableViewCellAccessory::DisclosureIndicator);
    EXPECT_EQ(shownToasts(), QStringList{kLatestToast});
}

// The settings list may close (and delete the row) before the reply comes.
TEST_F(CheckVersionCellTest, RowClosedWhileCheckingIgnoresTheReply)
{
    useStandIn();
    standin::ScriptedReply slow;
    slow.kind = standin::ScriptedReply::Kind::Delay;
    slow.delayMs = 150;
    // Both the silent check and the tap are delayed 150 ms. The cell is destroyed after both
    // requests arrive, and the 400 ms of events lets both replies come back after destruction
    // without producing a toast.
    m_servers.scriptNextReplies(kVersionPath, {slow, slow});
    auto cell = makeCell();
    cell->checkAppVersionInCell();
    ASSERT_TRUE(waitForVersionRequests(2));
    cell.reset();
    testsupport::processEventsFor(400);
    EXPECT_TRUE(shownToasts().isEmpty());
}
