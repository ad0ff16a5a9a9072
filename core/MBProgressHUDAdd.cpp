/*
 * Builds each overlay as a new ProgressHUD on a host widget: the given view, or the key window
 * when none is given. It sets the HUD up, shows it animated, and lets it remove itself from its
 * parent once hidden. Toasts and icon overlays schedule their own hide. showMessag overlays stay
 * until the caller hides them, and showBusyOverlay wraps that kind in a handle. The QuietToasts
 * check gates only the toast and icon paths.
 */
#include "core/MBProgressHUDAdd.h"

#include "core/QuietToasts.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Window.h"

using platform::ProgressHUD;


ProgressHUD* MBProgressHUDAdd::showToastMessag(const QString& message)
{
    // The two texts are matched exactly, so any other casing still shows. A filtered text, a live
    // QuietToasts or a missing window all give the caller null.
    if (message == QLatin1String("uid error") || message == QLatin1String("sign error") || QuietToasts::active())
        return nullptr;
    auto* window = platform::Window::keyWindow();
    if (!window)
        return nullptr;
    auto* hud = new ProgressHUD(window);
    hud->setMode(ProgressHUD::ModeText);
    hud->setDetailsLabelText(message);
    hud->setDetailsLabelFont(platform::Font::systemFont(14));
    hud->setRemoveFromSuperViewOnHide(true);
    // The qualified name calls ProgressHUD's own show(bool) directly, not through virtual
    // dispatch.
    hud->ProgressHUD::show(true);
    hud->hide(true, 1.5);
    return hud;
}

void MBProgressHUDAdd::show(const QString& text, const QString& icon, QWidget* view)
{
    QWidget* host = view ? view : platform::Window::keyWindow();
    if (!host || QuietToasts::active())
        return;
    auto* hud = new ProgressHUD(host);
    hud->setLabelText(text);
    auto* image = new platform::ImageView(platform::Image::named(icon));
    // An icon that fails to load gives an empty view, which gets a 37×37 box so the custom-view
    // area keeps its size.
    if (image->size().isEmpty())
        image->resize(37, 37);
    hud->setCustomView(image);
    hud->setMode(ProgressHUD::ModeCustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->ProgressHUD::show(true);
    hud->hide(true, 0.7);
}

void MBProgressHUDAdd::showSuccess(const QString& success, QWidget* view)
{
    show(success, QStringLiteral("success.png"), view);
}

void MBProgressHUDAdd::showError(const QString& error, QWidget* view)
{
    show(error, QStringLiteral("error.png"), view);
}

ProgressHUD* MBProgressHUDAdd::showMessag(const QString& message, QWidget* view)
{
    QWidget* host = view ? view : platform::Window::keyWindow();
    if (!host)
        return nullptr;
    auto* hud = new ProgressHUD(host);
    hud->setLabelText(message);
    hud->setRemoveFromSuperViewOnHide(true);
    // No QuietToasts check here, so busy overlays appear even while toasts are quieted.
    hud->setDimBackground(true);
    hud->ProgressHUD::show(true);
    return hud;
}

platform::ProgressHUDHandle MBProgressHUDAdd::showBusyOverlay(QWidget* view)
{
    // With no host, showMessag returns null and the handle wraps that null.
    return platform::ProgressHUDHandle(showMessag(QString(), view));
}
