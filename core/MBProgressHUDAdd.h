#pragma once

#include "platform/ui/overlays/ProgressHUD.h"

#include <QString>
#include <QWidget>

// Toasts and message overlays over the layer's HUD. A missing host means the
// key window, so the overlay lies above every screen of the main window.
// What every screen shows when a request fails on the way (no connection, a
// server error page, a reply that is no JSON).
inline const QString kNetworkUnavailableMessage = QStringLiteral("当前网络不可用，请检查您的网络设置");

class MBProgressHUDAdd {
public:
    // Text-only overlay hidden 1.5 s after it shows; "uid error" and
    // "sign error" are never shown to the student (none is returned).
    static platform::ProgressHUD* showToastMessag(const QString& message);
    static void showSuccess(const QString& success, QWidget* view = nullptr);
    static void showError(const QString& error, QWidget* view = nullptr);
    // Icon overlay hidden after 0.7 s.
    static void show(const QString& text, const QString& icon, QWidget* view = nullptr);
    // Busy overlay over a dimmed background, left for the caller to hide.
    static platform::ProgressHUD* showMessag(const QString& message, QWidget* view = nullptr);
    // The busy overlay of one step (showMessag without text): the step hides
    // it through the handle, so overlapping steps never hide each other's.
    static platform::ProgressHUDHandle showBusyOverlay(QWidget* view);
};

inline platform::ProgressHUD* showToastMessag(const QString& message)
{
    return MBProgressHUDAdd::showToastMessag(message);
}
inline void showSuccess(const QString& success, QWidget* view = nullptr)
{
    MBProgressHUDAdd::showSuccess(success, view);
}
