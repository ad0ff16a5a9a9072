#pragma once

#include <QString>

// Names and texts of the notices subsystem that more than one file uses.

// Posted by the notice tab for every push message (user information: the
// message as it came); an open conversation of that sender reloads.
inline const QString kChatViewNetworkDidReceiveMessageNotification =
    QStringLiteral("kChatViewNetworkDidReceiveMessageNotification");

// The push content that asks for the kick-out check instead of a notice.
inline const QString kPushContentLogout = QStringLiteral("action:logout");

// The system sound of a new notice.
inline constexpr int kNewNoticeSoundId = 1007;

inline const QString kKickedOutAlertTitle = QStringLiteral(
    "您的账号在其他设备上登录。如果这不是您的操作，您的账号密码已经泄漏。请尽快登录修改密码。");
