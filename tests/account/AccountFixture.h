#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/StandInServers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace platform { class AlertView; class TextField; }

inline const QString kForgetSendCode = QStringLiteral("/ajax/AjaxSystem/ForgetPwSendCode");
inline const QString kForgetCheckCode = QStringLiteral("/ajax/AjaxSystem/ForgetPwCheckCode");
inline const QString kForgetCheckAcount = QStringLiteral("/ajax/AjaxSystem/ForgetPwCheckAcount");
inline const QString kBindSendCode = QStringLiteral("/ajax/AjaxSystem/BindTelSendCode");
inline const QString kBindCheckCode = QStringLiteral("/ajax/AjaxSystem/BindTelCheckCode");
inline const QString kCheckBindTel = QStringLiteral("/ajax/AjaxSystem/CheckBindTel");
inline const QString kChangePassword = QStringLiteral("/ajax/AjaxSystem/AppChangePassword");
inline const QString kTimestamp = QStringLiteral("/ajax/AjaxSystem/GetTimestamp");
inline const QString kSecondStudent = QStringLiteral("20260002");
inline const QString kSecondPassword = QStringLiteral("campus456");

// The stand-in servers on loopback with the app configured for them, the
// app's clock standing still until advance(), a phone-sized window with a
// navigation controller around the screen a test shows. A failing test
// leaves a screenshot under the build folder.
class AccountTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Makes `root` the bottom of a new navigation stack in the window.
    void showRoot(platform::ViewController* root);
    platform::NavigationController* nav() const { return m_nav; }
    platform::Window* window() const { return m_window.get(); }
    void advance(double seconds);

    bool login(const QString& name, const QString& password);
    bool loginDemoStudent();
    // What AppLogin answers now, without storing anything.
    bool serverAcceptsLogin(const QString& name, const QString& password);

    QList<standin::RecordedRequest> requestsTo(const QString& path) const;
    // The texts of the toasts shown now.
    static QStringList toastTexts();
    // The busy overlays shown now on a screen's view.
    static int busyOverlays(platform::ViewController* screen);
    // The alert on screen, if any.
    static platform::AlertView* shownAlert();
    // Waits (bounded, real time) until a request to `path` has been answered
    // and its reply handled: the count of requests to it reached `count` and
    // no overlay is busy on `screen`.
    bool waitForReply(const QString& path, int count, platform::ViewController* screen);

    QTemporaryDir m_dir;
    standin::StandInServers m_servers;
    std::unique_ptr<platform::Window> m_window;
    QPointer<platform::NavigationController> m_nav;
};
