#include "tests/support/TestSupport.h"

#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cstring>
#include <dlfcn.h>
#include <optional>

namespace testsupport {

namespace {

// Answers each read, write or remove only when a timer on the app's clock fires, on a map it
// shares with the caller, so a test sees the app while a keyring job is pending.
class SlowCredentialBackend : public platform::CredentialBackend {
public:
    using Entries = QHash<QString, QString>;
    using Hook = std::function<void(const QString&, const QString&)>;

    SlowCredentialBackend(std::shared_ptr<Entries> entries, double seconds, Hook onJob)
        : m_entries(std::move(entries)), m_seconds(seconds), m_onJob(std::move(onJob))
    {
    }

    void read(const QString& key, Answer answer) override
    {
        later("read", key, [key, answer](Entries& entries) {
            const auto it = entries.constFind(key);
            if (it == entries.cend())
                answer({platform::CredentialAnswer::Status::NotFound, QString()});
            else
                answer({platform::CredentialAnswer::Status::Ok, it.value()});
        });
    }
    void write(const QString& key, const QString& secret, Answer answer) override
    {
        later("write", key, [key, secret, answer](Entries& entries) {
            entries.insert(key, secret);
            answer({platform::CredentialAnswer::Status::Ok, QString()});
        });
    }
    void remove(const QString& key, Answer answer) override
    {
        later("remove", key, [key, answer](Entries& entries) {
            const bool found = entries.remove(key) > 0;
            answer({found ? platform::CredentialAnswer::Status::Ok : platform::CredentialAnswer::Status::NotFound,
                    QString()});
        });
    }

private:
    void later(const QString& job, const QString& key, std::function<void(Entries&)> work)
    {
        std::shared_ptr<Entries> entries = m_entries;
        // The work holds its own share of the entries, not the backend, so a fired answer changes
        // the very map the test was handed.
        platform::after(m_seconds, &m_timers, [entries, work] { work(*entries); });
        // The hook hears the job at once; its answer comes only later.
        if (m_onJob)
            m_onJob(job, key);
    }

    std::shared_ptr<Entries> m_entries;
    double m_seconds;
    Hook m_onJob;
    QObject m_timers;   // pending answers go with the backend
};

} // namespace

// Replaces the backend for the whole process; the returned map is the live store, which a test may
// seed or inspect.
std::shared_ptr<QHash<QString, QString>> useSlowCredentialStore(
    double seconds, std::function<void(const QString& job, const QString& key)> onJob)
{
    auto entries = std::make_shared<QHash<QString, QString>>();
    platform::CredentialStore::setBackend(std::make_unique<SlowCredentialBackend>(entries, seconds, std::move(onJob)));
    return entries;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The timeout is scaled: 5000 ms with a scale of 2 allows 10000 ms.
    QDeadlineTimer deadline(qint64(timeoutMs * platform::TestDriver::timeoutScale()));
    // The condition is checked before any event runs, so one that already holds returns true at
    // once, even with a zero timeout.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Handles events for at most 10 ms, then sleeps 1 ms, before checking again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void processEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

void advanceClock(double seconds)
{
    // Rounded to whole milliseconds: 1.5 s moves the clock 1500 ms, and 0.0015 s moves it 2 ms.
    platform::Clock::advance(qRound64(seconds * 1000));
    platform::TestDriver::processEvents();
}

void moveInSteps(QWidget* window, const QPoint& from, const QPoint& to, int steps)
{
    // Step 1 is the first one sent, so `from` itself is not, and the last step lands on `to`;
    // QPoint's division rounds, so (0,0) to (10,0) in 4 steps sends (3,0), (5,0), (8,0), (10,0).
    for (int i = 1; i <= steps; ++i)
        platform::TestDriver::mouseMove(window, from + (to - from) * i / steps);
}

QString scratchDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/scratch";
    QDir().mkpath(dir);
    return dir;
}

QImage framedQuarters(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter p(&picture);
    // For side 160 the band is 20 and the half 80: red fills (20,20) to (79,79), yellow (80,80) to
    // (139,139), and 20 black pixels remain on each edge.
    const int band = side / 8;
    const int h = side / 2;
    p.fillRect(QRect(QPoint(band, band), QPoint(h - 1, h - 1)), Qt::red);
    p.fillRect(QRect(QPoint(h, band), QPoint(side - band - 1, h - 1)), Qt::green);
    p.fillRect(QRect(QPoint(band, h), QPoint(h - 1, side - band - 1)), Qt::blue);
    p.fillRect(QRect(QPoint(h, h), QPoint(side - band - 1, side - band - 1)), Qt::yellow);
    return picture;
}

bool showsFramedQuartersWhole(const QImage& shot, int tolerance)
{
    // Dividing by the ratio and multiplying back cancels, so each sample falls at its fraction of
    // the pixel size: a 320-pixel grab samples the top band at pixel (160, 20), inside its
    // 40-pixel band.
    const double d = shot.devicePixelRatio();
    const double w = shot.width() / d, h = shot.height() / d;
    // Points as fractions of the side: the band's middle is at 1/16.
    const struct {
        double x, y;
        QColor colour;
    } samples[] = {{0.5, 0.0625, Qt::black}, {0.0625, 0.5, Qt::black}, {0.9375, 0.5, Qt::black},
                   {0.5, 0.9375, Qt::black}, {0.3, 0.3, Qt::red},      {0.7, 0.3, Qt::green},
                   {0.3, 0.7, Qt::blue},     {0.7, 0.7, Qt::yellow}};
    for (const auto& s : samples) {
        const QColor c = shot.pixelColor(int(s.x * w * d), int(s.y * h * d));
        // A pixel of (250, 5, 0) against red differs by 5 + 5 + 0 = 10: it passes with tolerance
        // 10 and fails with 0.
        if (qAbs(c.red() - s.colour.red()) + qAbs(c.green() - s.colour.green()) + qAbs(c.blue() - s.colour.blue())
            > tolerance)
            return false;
    }
    return true;
}

QString screensDir()
{
    // Beside the test binaries' folder, in the build tree.
    const QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screens"));
    QDir().mkpath(dir);
    return dir;
}

QString saveFailureScreenshot(const QString& name)
{
    // Falls back from the key window to Qt's active window, then to the first visible top-level
    // widget; the one found must be visible.
    QWidget* window = platform::Window::keyWindow();
    if (!window || !window->isVisible())
        window = QApplication::activeWindow();
    if (!window) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                window = w;
                break;
            }
        }
    }
    if (!window || !window->isVisible())
        return {};
    QString safe = name;
    // Anything but letters, digits, underscore, dot and hyphen becomes an underscore: Suite.Test/0
    // saves as Suite.Test_0.png.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString dir = screensDir() + QStringLiteral("/failed");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + safe + QStringLiteral(".png");
    // No event processing here: the failing test goes on from this very state.
    return window->grab().save(path, "PNG") ? path : QString();
}

void writeTestConfiguration(const QString& dir, const QString& host1, const QString& host2,
                            const QString& extraCaFile)
{
    const QString path = dir + QStringLiteral("/KXAppMainConfig.plist");
    QFile file(path);
    // If the file cannot be opened, CAMPUS_CONFIG is left as it was.
    if (!file.open(QIODevice::WriteOnly))
        return;
    QString ca;
    if (!extraCaFile.isEmpty())
        ca = QStringLiteral("<key>KX_App_Extra_CA_File</key><string>%1</string>").arg(extraCaFile);
    // The three placeholders are filled in one pass, so a percent sign in a host is not
    // substituted again; the second host also forms the upload endpoint, and the certificate entry
    // appears only when a file is named.
    file.write(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>"
        "<key>KX_App_Main_Is_Publish</key><false/>"
        "<key>KX_App_School_Name</key><string>测试大学</string>%3"
        "<key>KX_App_Main_Host</key><dict><key>KX_App_Main_Host_Test</key><dict>"
        "<key>KX_App_Main_Host_1</key><string>%1</string>"
        "<key>KX_App_Main_Host_2</key><string>%2</string>"
        "<key>KX_Upload_Endpoint</key><string>%2/upload</string>"
        "</dict></dict></dict></plist>\n")
                   .arg(host1, host2, ca)
                   .toUtf8());
    file.close();
    qputenv("CAMPUS_CONFIG", path.toUtf8());
}

bool logInThroughApi(const QString& name, const QString& password)
{
    // Shared with the reply, which may still come after a wait that gave up.
    auto reply = std::make_shared<std::optional<QVariant>>();
    KXAPIManager::apiUserLonginWithLoginName(
        name, password, [reply](const platform::RequestError& error, const QVariant& r, bool, const platform::RequestHandle&) {
            *reply = error ? QVariant() : r;
        });
    if (!waitUntil([reply] { return reply->has_value(); }, 5000))
        return false;
    const QVariantMap envelope = (*reply)->toMap();
    if (!platform::boolValue(envelope.value(QStringLiteral("Success"))))
        return false;
    UserInfoManager::sharedInstance().setUserWithInfo(envelope.value(QStringLiteral("ReturnObj")));
    return UserInfoManager::sharedInstance().isUserLoginning();
}

namespace {

// Whether an accessible interface is one of the browser engine's (a web
// page's nodes). Where the object's virtual table lies names the library of
// its class; reading the table's address calls nothing.
bool isBrowserEngineNode(const QAccessibleInterface* iface)
{
    const void* table = nullptr;
    // The object's first pointer-sized word is taken as its virtual table's address; dladdr names
    // the shared object holding it, and libQt6WebEngineCore in that name marks an engine node.
    std::memcpy(&table, static_cast<const void*>(iface), sizeof table);
    Dl_info where;
    return dladdr(table, &where) && where.dli_fname && std::strstr(where.dli_fname, "libQt6WebEngineCore");
}

} // namespace

QList<QAccessibleInterface*> accessibleTree(QAccessibleInterface* root)
{
    QList<QAccessibleInterface*> out;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        // The engine test comes before isValid, so no engine node is called into; a skipped node's
        // children are not walked, and a null root gives an empty list.
        if (!iface || isBrowserEngineNode(iface) || !iface->isValid())
            return;
        out << iface;
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i));
    };
    walk(root);
    return out;
}

QList<QAccessibleInterface*> accessibleTree(QWidget* window)
{
    return accessibleTree(QAccessible::queryAccessibleInterface(window));
}

QStringList readAloud(QWidget* window)
{
    QStringList out;
    for (QAccessibleInterface* iface : accessibleTree(window)) {
        // Only this node is skipped; its children are still checked one by one.
        if (iface->state().invisible)
            continue;
        const QString name = iface->text(QAccessible::Name).trimmed();
        const QString value = iface->text(QAccessible::Value).trimmed();
        // Name Volume with value 40 reads "Volume: 40", a value alone reads "40", and a value
        // equal to the name reads the name once.
        if (!value.isEmpty() && value != name)
            out << (name.isEmpty() ? value : name + QStringLiteral(": ") + value);
        else if (!name.isEmpty())
            out << name;
    }
    return out;
}

void activateScreenReader()
{
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(true);
}

namespace {
ScreenReaderLog* g_log = nullptr;
}

ScreenReaderLog::ScreenReaderLog(std::function<QString(QAccessibleEvent*)> describe) : m_describe(std::move(describe))
{
    activateScreenReader();
    // Qt takes a plain function, so the captureless handler reaches the log through this global; a
    // newer log takes over from an older one.
    g_log = this;
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (!g_log)
            return;
        const QString line = g_log->m_describe(event);
        if (!line.isEmpty())
            g_log->lines << line;
    });
}

ScreenReaderLog::~ScreenReaderLog()
{
    // Clears both, whichever log is destroyed.
    QAccessible::installUpdateHandler(nullptr);
    g_log = nullptr;
}

} // namespace testsupport
