#pragma once

#include "campus/KXCollectionViewController.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/TestScreens.h"

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// What the timetable leaf opens here: the screen registered under the
// timetable's name, whatever that screen does itself.
class TimetableStandIn : public PlainScreen {
    Q_OBJECT
public:
    using PlainScreen::PlainScreen;
};

// The page as the stand-in serves it to whoever opens that address.
struct ServedPage {
    int status = 0;
    QString body;
};
ServedPage fetchServedPage(const QUrl& url);
// The names of the "menu_click" events recorded so far, in order.
QStringList menuClicks();

// The campus home as the root of a navigation controller in a phone window,
// against the stand-in servers, the demo student logged in, on the manual
// clock, with analytics recording.
class HomeTest : public MenuTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new window of that size whose navigation root is a new home; the
    // stored configuration and picks are read again, as after a restart.
    KXCollectionViewController* openHome(const QSize& size = QSize(375, 667));
    // Until the grid shows the three sections (real time: a server round trip).
    bool waitForDeck();
    platform::CollectionView* grid() const { return m_home->collectionView(); }

    // Window point of an item's centre, scrolled into view first.
    QPoint centreOf(const platform::IndexPath& ip);
    platform::IndexPath find(const QString& name) const;
    QStringList namesIn(int section) const;
    bool tapItem(const QString& name);

    // The stand-in's own menu configuration, placeholders and all.
    static QVariantMap fixtureMenu();
    // The next menu reply carries this configuration.
    void scriptMenu(const QVariantMap& config, int delayMs = 0);

    // Press, hold, move in steps, release on the manual clock.
    void press(const QPoint& at);
    void hold(double seconds = 0.5) { testsupport::advanceClock(seconds); }
    void moveTo(const QPoint& to, int steps = 8);
    void release();
    void settle() { testsupport::advanceClock(0.4); }

    QPointer<KXCollectionViewController> m_home;
    QPoint m_pointer;
};
