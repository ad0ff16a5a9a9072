#include "app/RegisterScreens.h"
#include "campus/FixedHomeHost.h"
#include "core/AppDelegate.h"
#include "core/MainViewController.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

constexpr double kSlowKeyringSeconds = 2.0;
// The keyring is asked this long after launch at the latest, frame or not.
constexpr int kKeyringFallbackMs = 500;

// --quit-after-first-frame=launch|shell: ends the app once the window has
// painted its first frame of the launch screen, or of the tab shell after the
// root switch (for start-up timing).
class FirstFrameWatch : public QObject {
public:
    enum Target { Launch, Shell };
    FirstFrameWatch(Target target, QElapsedTimer* sinceStart) : m_target(target), m_sinceStart(sinceStart) {}

    // How long the keyring took to answer; the launch screen does not wait
    // for it (reported with the launch frame, -1 while it has not answered).
    void setKeyringWait(qint64 ms) { m_keyringWaitMs = ms; }

    void watch(platform::Window* window)
    {
        m_window = window;
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) && !m_done && isTargetShown()) {
            m_done = true;
            // After this paint has been flushed.
            QTimer::singleShot(0, qApp, [this] {
                const qint64 total = m_sinceStart->elapsed();
                // The monotonic clock too, so that a benchmark can count from
                // the moment it started the process.
                if (m_target == Launch)
                    std::fprintf(stderr, "first-frame launch ms=%lld keyring-answer-ms=%lld clock-ms=%lld\n",
                                 static_cast<long long>(total), static_cast<long long>(m_keyringWaitMs),
                                 static_cast<long long>(QDeadlineTimer::current().deadline()));
                else
                    std::fprintf(stderr, "first-frame shell ms=%lld since-switch-ms=%lld\n",
                                 static_cast<long long>(total), static_cast<long long>(m_sinceSwitch.elapsed()));
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool isTargetShown()
    {
        platform::ViewController* root = m_window ? m_window->rootViewController() : nullptr;
        if (m_target == Launch)
            return root != nullptr;
        auto* nav = qobject_cast<platform::NavigationController*>(root);
        const bool shell = nav && !nav->viewControllers().isEmpty()
            && qobject_cast<MainViewController*>(nav->viewControllers().first());
        if (shell && !m_switchSeen) {
            m_switchSeen = true;
            m_sinceSwitch.start();
        }
        return shell;
    }

    Target m_target;
    QElapsedTimer* m_sinceStart;
    QElapsedTimer m_sinceSwitch;
    QPointer<platform::Window> m_window;
    qint64 m_keyringWaitMs = -1;
    bool m_done = false;
    bool m_switchSeen = false;
};

// Runs `fn` once, from the event loop, after `window` has painted its first
// frame; after `fallbackMs` if no frame comes (a window never exposed).
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget* window, int fallbackMs, std::function<void()> fn) : m_fn(std::move(fn))
    {
        window->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_scheduled) {
            m_scheduled = true;
            // After this paint has been flushed.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    void run()
    {
        if (auto fn = std::exchange(m_fn, {}))
            fn();
    }

    std::function<void()> m_fn;
    bool m_scheduled = false;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The browser engine starts late, when the web library is loaded for the
    // first web page; the OpenGL context it shares is made then too (a shared
    // one made with the application would load the GL driver, on a desktop
    // without a GPU driver Mesa with LLVM and its render threads, into every
    // start). Qt Quick, which shows the pages, draws on OpenGL; named through
    // the environment so that Qt Quick is not loaded at start.
    if (qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        qputenv("QSG_RHI_BACKEND", "opengl");
    QApplication app(argc, argv);
    platform::ApplicationScope scope;
    QCoreApplication::setOrganizationName(QStringLiteral("campus"));
    QCoreApplication::setApplicationName(QStringLiteral("campus-app"));

    registerAppScreens();
    AppDelegate delegate;
    // Declared after the delegate, so that it is gone before the delegate
    // destroys the window it watches.
    std::unique_ptr<FirstFrameWatch> watch;
    bool fixedHome = false;
    for (const QString& arg : QCoreApplication::arguments()) {
        // --fixed-home: the fixed campus home and its module grids, which
        // the app's tabs do not open, in a window of their own.
        if (arg == QLatin1String("--fixed-home"))
            fixedHome = true;
        if (arg == QLatin1String("--quit-after-first-frame=launch"))
            watch = std::make_unique<FirstFrameWatch>(FirstFrameWatch::Launch, &sinceStart);
        else if (arg == QLatin1String("--quit-after-first-frame=shell"))
            watch = std::make_unique<FirstFrameWatch>(FirstFrameWatch::Shell, &sinceStart);
    }
    platform::Application* application = platform::Application::sharedApplication();
    // The launch screen needs no login: it comes at once, and the keyring is
    // asked for the stored tokens once its first frame is up (loading the
    // keyring's library and opening its session would come before it).
    // Whatever needs the login record (the root switch 4 s later, the push
    // alias, signed requests) waits for the answer, so the record is never
    // read without its tokens. When the answer takes long (an unlock
    // prompt), the console says why.
    UserInfoManager::expectStoredSecrets();
    QElapsedTimer keyringWait;
    FirstFrameWatch* watching = watch.get();
    const auto readTokens = [&keyringWait, watching] {
        // Goes with the application when it ends before the keyring answers.
        QPointer<platform::Timer> slowNote = platform::after(kSlowKeyringSeconds, qApp, [] {
            std::fputs("campus-app: waiting for the keyring to answer (it may be asking for its password)\n", stderr);
        });
        keyringWait.start();
        UserInfoManager::loadStoredSecrets([&keyringWait, watching, slowNote] {
            if (watching)
                watching->setKeyringWait(keyringWait.elapsed());
            if (slowNote)
                slowNote->invalidate();
        });
    };
    std::unique_ptr<platform::Window> fixedHomeWindow;
    if (fixedHome)
        fixedHomeWindow = FixedHomeHost::show();
    else
        application->setDelegate(&delegate);
    application->launch();
    std::unique_ptr<AfterFirstFrame> keyringAfterFirstFrame;
    if (delegate.window())
        keyringAfterFirstFrame = std::make_unique<AfterFirstFrame>(delegate.window(), kKeyringFallbackMs, readTokens);
    else
        readTokens();
    if (watch && delegate.window())
        watch->watch(delegate.window());
    const int status = app.exec();
    // A login whose tokens the keyring has not taken yet (its password prompt
    // may still be up) is kept: the process ends once the keyring answers. A
    // read still waiting is dropped.
    if (platform::CredentialStore::hasPendingChanges()) {
        std::fputs("campus-app: waiting for the keyring to store the login\n", stderr);
        platform::CredentialStore::afterPendingJobs([] { QCoreApplication::quit(); });
        app.exec();
    }
    application->setDelegate(nullptr);
    fixedHomeWindow.reset();
    return status;
}
