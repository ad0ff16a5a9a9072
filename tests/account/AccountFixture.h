#pragma once

#include "tests/support/TestSupport.h"
#include "tests/support/WithStandIns.h"
#include "tests/support/WithWindow.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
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
// app's clock standing still until advance(), a phone-sized window in which
// showRoot() puts a navigation controller around the screen a test shows. A
// failing test leaves a screenshot under the build folder.
class AccountTest : public ::testing::Test, public testsupport::WithStandIns, public testsupport::WithWindow {
public:
    void SetUp() override;
    void TearDown() override;

    void advance(double seconds) { testsupport::advanceClock(seconds); }

    // What AppLogin answers now, without storing anything.
    bool serverAcceptsLogin(const QString& name, const QString& password);

    // Waits (bounded, real time) until a request to `path` has been answered
    // and its reply handled: the count of requests to it reached `count` and
    // no overlay is busy on `screen`.
    bool waitForReply(const QString& path, int count, platform::ViewController* screen);
};
