#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QImage;
class QWidget;

class QAccessibleInterface;
class QWidget;

class QAccessibleEvent;

namespace testsupport {

// Runs the event loop until the condition holds or the time is up; returns
// whether it held. Real time: for network and engine round trips only, never
// to wait out an app delay (those go through the test clock).
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Spins the event loop for the given real milliseconds.
void processEventsFor(int ms);

// Moves the app's manual clock on by `seconds` and handles what falls due.
void advanceClock(double seconds);

// Moves the pressed mouse over `window` from `from` to `to` in `steps` even
// steps, as a finger drags.
void moveInSteps(QWidget* window, const QPoint& from, const QPoint& to, int steps);

// A folder of this test process that nothing else uses.
QString scratchDir();

// Puts an in-memory credential store behind platform::CredentialStore that
// answers each job only after `seconds` of the app's clock (a keyring slow to
// answer, e.g. behind its password prompt). `onJob` hears each job as it
// starts ("read", "write" or "remove", and the key). Returns the store's
// entries, which outlive it as a keyring outlives a run of the app.
std::shared_ptr<QHash<QString, QString>> useSlowCredentialStore(
    double seconds, std::function<void(const QString& job, const QString& key)> onJob = {});
// Writes a configuration list for a test university ("测试大学") whose two
// hosts are the given addresses into `dir`, with an extra trusted
// certificate when one is named, and points the app at it (CAMPUS_CONFIG).
void writeTestConfiguration(const QString& dir, const QString& host1, const QString& host2,
                            const QString& extraCaFile = QString());

// Logs the student in through the campus server's login call and keeps the
// returned record as the app does; true once a user is logged in. A reply
// that comes after the wait gave up changes nothing.
bool logInThroughApi(const QString& name, const QString& password);

// A square picture whose whole frame shows only when it is drawn whole: four
// coloured quarters (red, green / blue, yellow) inside a black band an eighth
// of the side wide. A magnified slice or a crop loses the band on some side.
QImage framedQuarters(int side);

// Whether `shot` (a grab of the area the picture should fill, at its device
// pixel ratio) shows framedQuarters whole: the band at the middle of each side
// and each quarter in its place, each colour within `tolerance` (the sum of
// the channels' differences; pictures that went through a JPEG need some).
bool showsFramedQuartersWhole(const QImage& shot, int tolerance = 0);

// build/screens: pictures of screens for a person to look at.
QString screensDir();

// Saves what the window on screen shows to screens/failed/<name>.png and
// returns the path (empty when no window is shown). The test main calls it at
// a test's first failure, so the picture shows the screen as it failed.
QString saveFailureScreenshot(const QString& name);

// What a screen reader walks of ours: the window's accessible interface and
// every one below it, hidden ones included. A web page's nodes are left out:
// they are the browser engine's, built without RTTI, which the sanitizer
// build's type check would call invalid on every call into them.
QList<QAccessibleInterface*> accessibleTree(QWidget* window);
QList<QAccessibleInterface*> accessibleTree(QAccessibleInterface* root);
// What a screen reader reads aloud there: the name of every shown
// interface, and its value where it has one ("name: value").
QStringList readAloud(QWidget* window);

// Turns accessibility on as the platform does when a screen reader is
// running (the AT-SPI bridge on Linux): Qt then sends its events to the
// handler installed with QAccessible::installUpdateHandler, and the web
// engine builds its pages' trees.
void activateScreenReader();

// What a screen reader is told while this lives (the reader is made active):
// each accessibility event as `describe` words it; an empty text is left out.
class ScreenReaderLog {
public:
    explicit ScreenReaderLog(std::function<QString(QAccessibleEvent*)> describe);
    ~ScreenReaderLog();
    QStringList lines;

private:
    std::function<QString(QAccessibleEvent*)> m_describe;
};

} // namespace testsupport
