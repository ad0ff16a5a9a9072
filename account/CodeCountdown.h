#pragma once

#include <QString>

#include <functional>

class QObject;
namespace platform { class CountdownButton; }

namespace account {

inline const QString kGetCodeTitle = QStringLiteral("获取验证码");

// The SMS-code button's count: "获取验证码", then the seconds left while it
// runs, then "获取验证码" again and `finished` (run while `context` lives).
void setUpCodeCountdown(platform::CountdownButton* button, QObject* context, std::function<void()> finished);

} // namespace account
