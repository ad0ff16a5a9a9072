/*
 * Sets up the discovery tests on the home fixture. It builds a fresh window whose root is a
 * navigation controller over a discovery tab. It also offers helpers that wait for the tab's load,
 * read and tap table rows by position, script JSON replies on a server path, and fill server
 * placeholders in addresses. SetUp installs the view controller hooks before the base setup and
 * marks the guide as seen after it. The row helpers lay out the table first and tap in window
 * coordinates.
 */
#include "tests/campus/DiscoveryFixture.h"

#include "campus/DiscoveryTip.h"
#include "core/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/TestDriver.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace platform;

void DiscoveryTest::SetUp()
{
    // Set before HomeTest::SetUp runs.
    m_serverOptions.foreignOrigin = true;
    // As in the app: screens lie between the bars.
    AppDelegate::installViewControllerHooks();
    HomeTest::SetUp();
    // Marks the first-show tip as seen.
    setGuideSeen(true);
}

void DiscoveryTest::setGuideSeen(bool seen)
{
    // The key holds whether the tip must still show, so it stores the inverse of seen.
    UserDefaults::standardUserDefaults().setObject(DiscoveryTip::firstShowKey(), !seen);
}

DiscoveryViewController* DiscoveryTest::openDiscovery(const QSize& size)
{
    // Closes any earlier window, then opens one at the given size, which also becomes the default
    // for later windows.
    closeWindow();
    Window::setDefaultSize(size);
    openWindow(size);
    m_tab = new DiscoveryViewController;
    // Where the tab shell puts it while the tab is selected.
    m_tab->navigationItem()->setRightBarButtonItem(m_tab->rightBarButtonItem());
    m_nav = new NavigationController(m_tab);
    // m_root is the tab itself, not the navigation controller.
    m_root = m_tab;
    m_window->setRootViewController(m_nav);
    Application::sharedApplication()->simulateBecomeActive();
    TestDriver::processEvents();
    return m_tab;
}

bool DiscoveryTest::waitForList()
{
    // Waits up to 8000 ms for a tab to exist and stop loading, then processes events so the table
    // shows the result. The wait's outcome is returned even on a timeout.
    const bool done = testsupport::waitUntil([&] { return m_tab && !m_tab->loading(); }, 8000);
    TestDriver::processEvents();
    return done;
}

QStringList DiscoveryTest::rowNames(TableView* table) const
{
    QStringList names;
    table->layoutIfNeeded();
    for (int s = 0; s < table->numberOfSections(); ++s)
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
            TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath(s, r));
            // A row with no cell reads as "?", so it still counts and shows in a failing
            // comparison.
            names << (cell ? cell->textLabel()->text() : QStringLiteral("?"));
        }
    return names;
}

QPoint DiscoveryTest::rowCentre(TableView* table, int section, int row) const
{
    table->layoutIfNeeded();
    TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath(section, row));
    // (-1, -1) marks a row with no visible cell; tapRow treats a negative x as no row.
    if (!cell || !cell->isVisible())
        return QPoint(-1, -1);
    // Mapped into window coordinates, which tapAt takes.
    return cell->mapTo(m_window.get(), cell->rect().center());
}

bool DiscoveryTest::tapRow(TableView* table, int section, int row)
{
    const QPoint at = rowCentre(table, section, row);
    if (at.x() < 0)
        return false;
    const bool tapped = TestDriver::tapAt(m_window.get(), at);
    TestDriver::processEvents();
    return tapped;
}

ViewController* DiscoveryTest::top() const
{
    // Null until openDiscovery has set up the navigation controller.
    return m_nav ? m_nav->topViewController() : nullptr;
}

void DiscoveryTest::scriptData(const QString& path, const QVariant& data, int delayMs)
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::RawBody;
    // Wraps the data in a success envelope with an empty error string, as compact JSON.
    reply.body = QJsonDocument(QJsonObject{{"success", true}, {"data", QJsonValue::fromVariant(data)}, {"error", ""}})
                     .toJson(QJsonDocument::Compact);
    reply.delayMs = delayMs;
    // Queued on that path with the optional delay in milliseconds.
    m_servers.scriptNextReplies(path, {reply});
}

QString DiscoveryTest::expand(QString address) const
{
    // Replaces each of the three placeholders with its server's base URL. The address is taken by
    // value, so the caller's string stays as it was.
    return address.replace("{campus}", m_servers.campusBaseUrl())
        .replace("{notice}", m_servers.noticeBaseUrl())
        .replace("{foreign}", m_servers.foreignBaseUrl());
}
