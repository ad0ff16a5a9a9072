#include "tests/campus/HomeFixture.h"

#include "campus/KXCustomizeMenuCollectionViewController.h"
#include "campus/KXSecondScreenCollectionViewController.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/Clock.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/testing/TestDriver.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace platform;

ServedPage fetchServedPage(const QUrl& url)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    // Waits up to 5000 ms. On timeout a default ServedPage comes back, with status 0 and an empty
    // body.
    if (!testsupport::waitUntil([&] { return reply->isFinished(); }, 5000))
        return {};
    ServedPage page{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    QString::fromUtf8(reply->readAll())};
    reply->deleteLater();
    return page;
}

QStringList menuClicks()
{
    QStringList names;
    // Only events whose "event" is "menu_click" count. A missing attributes name adds an empty
    // string.
    for (const QVariantMap& e : AnalyticsClient::recordedEvents())
        if (e.value("event") == "menu_click")
            names << e.value("attributes").toMap().value("name").toString();
    return names;
}

void HomeTest::SetUp()
{
    MenuTest::SetUp();
    // Opening the timetable leaf creates a TimetableStandIn, so tests can recognise it by type.
    ViewController::registerClass<TimetableStandIn>(QStringLiteral("CurriculumViewController"));
    ViewController::registerClass<KXSecondScreenCollectionViewController>(
        QStringLiteral("KXSecondScreenCollectionViewController"));
    ViewController::registerClass<KXCustomizeMenuCollectionViewController>(
        QStringLiteral("KXCustomizeMenuCollectionViewController"));
    AnalyticsClient::sharedInstance().startWithAppkey(QStringLiteral("test"), 0, QStringLiteral("test"));
    // A fixed clock makes hold and settle advance time deterministically.
    Clock::setManual(1'000'000);
    ASSERT_TRUE(loginDemoStudent());
}

void HomeTest::TearDown()
{
    MenuTest::TearDown();
    // Restores the phone size, because openHome changes the default window size.
    Window::setDefaultSize(QSize(375, 667));
    Clock::reset();
}

KXCollectionViewController* HomeTest::openHome(const QSize& size)
{
    // Any earlier home and window are discarded before the new ones are built.
    closeWindow();
    // What a relaunch reads again: the cached configuration and stored picks.
    ZiZavidadureAppConfigManager::sharedInstance().setZiZavidadureDataInfo(QVariant());
    Window::setDefaultSize(size);
    openWindow(size);
    m_home = new KXCollectionViewController;
    m_nav = new NavigationController(m_home);
    m_root = m_home;
    m_window->setRootViewController(m_nav);
    Application::sharedApplication()->simulateBecomeActive();
    TestDriver::processEvents();
    return m_home;
}

bool HomeTest::waitForDeck()
{
    // A reply that lands between press and release would reload the grid
    // under the finger: wait for the home's own refresh as well.
    const bool shown = testsupport::waitUntil([&] {
        // Needs all three sections and no configuration refresh in progress, polled for up to 8000
        // ms.
        return m_home && m_home->deck().size() == 3 && !ZiZavidadureAppConfigManager::sharedInstance().refreshing();
    }, 8000);
    TestDriver::processEvents();
    if (shown)
        grid()->layoutIfNeeded();
    return shown;
}

IndexPath HomeTest::find(const QString& name) const
{
    const QList<QVariantList> deck = m_home->deck();
    for (int s = 0; s < deck.size(); ++s)
        for (int i = 0; i < deck[s].size(); ++i) {
            const QVariantMap item = deck[s][i].toMap();
            // Items may carry "Name" or "name". The first match in section-then-row order wins,
            // and no match gives an invalid path.
            if (item.value("Name").toString() == name || item.value("name").toString() == name)
                return IndexPath(s, i);
        }
    return IndexPath::invalid();
}

QStringList HomeTest::namesIn(int section) const
{
    QStringList names;
    // A section beyond the deck yields an empty list.
    for (const QVariant& item : m_home->deck().value(section)) {
        const QVariantMap m = item.toMap();
        names << (m.contains("Name") ? m.value("Name") : m.value("name")).toString();
    }
    return names;
}

QPoint HomeTest::centreOf(const IndexPath& ip)
{
    CollectionView* cv = grid();
    cv->layoutIfNeeded();
    const QRectF frame = cv->layoutAttributesForItemAtIndexPath(ip).frame;
    const QRectF visible = cv->bounds();
    if (!visible.contains(frame)) {
        // An item below the view is scrolled so its bottom sits 60 points above the view's bottom;
        // otherwise its top sits 60 points below the view's top. For example, a bottom of 900 with
        // a height of 667 gives an offset of 293, clamped to the allowed offsets.
        const double top = frame.bottom() > visible.bottom() ? frame.bottom() - visible.height() + 60 : frame.top() - 60;
        cv->setContentOffset(QPointF(0, qBound(cv->minimumContentOffset().y(), top, cv->maximumContentOffset().y())));
        cv->layoutIfNeeded();
    }
    // Frames are in content coordinates. Subtracting the offset gives viewport coordinates, which
    // are then mapped to the window.
    const QPointF inView = frame.center() - cv->contentOffset();
    return cv->viewport()->mapTo(m_window.get(), inView.toPoint());
}

bool HomeTest::tapItem(const QString& name)
{
    const IndexPath ip = find(name);
    // An unknown name taps nothing.
    if (!ip.isValid())
        return false;
    const bool tapped = TestDriver::tapAt(m_window.get(), centreOf(ip));
    TestDriver::processEvents();
    return tapped;
}

QVariantMap HomeTest::fixtureMenu()
{
    QFile file(standin::StandInServers::dataDir() + QStringLiteral("/fixtures.json"));
    // An unreadable file gives an empty map.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("menu").toObject().toVariantMap();
}

void HomeTest::scriptMenu(const QVariantMap& config, int delayMs)
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::RawBody;
    // The configuration travels inside the Success, ReturnObj, Msg and Code envelope.
    reply.body = QJsonDocument(QJsonObject{{"Success", true},
                                           {"ReturnObj", QJsonObject::fromVariantMap(config)},
                                           {"Msg", ""},
                                           {"Code", 0}})
                     .toJson(QJsonDocument::Compact);
    reply.delayMs = delayMs;
    m_servers.scriptNextReplies(QStringLiteral("/ajax/AjaxSystem/GetKeltoAppMenuInfo"), {reply});
}

void HomeTest::press(const QPoint& at)
{
    // Remembered so that moveTo starts here and release lands at the last point reached.
    m_pointer = at;
    ASSERT_TRUE(TestDriver::mousePress(m_window.get(), at));
}

void HomeTest::moveTo(const QPoint& to, int steps)
{
    testsupport::moveInSteps(m_window.get(), m_pointer, to, steps);
    m_pointer = to;
}

void HomeTest::release()
{
    TestDriver::mouseRelease(m_window.get(), m_pointer);
}
