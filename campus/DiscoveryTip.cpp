/*
 * Keeps a per-student "still to show" flag in user defaults and, while it is set, presents the
 * discovery guide over a blurred window. registerFirstShowDefaults gives the flag true as its
 * default. checkIfShowDiscoveryTipView reads the flag, finds a window, clears the flag and then
 * presents a DiscoveryTipView sized to that window.
 */
#include "campus/DiscoveryTip.h"

#include "campus/DiscoveryTipView.h"
#include "core/KXBlurEffect.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/PopupPresenter.h"

// The student's notice_uid prefixes the key, so each student on a device has a separate flag: uid
// "s1" gives "s1_kFirstShowKey".
QString DiscoveryTip::firstShowKey()
{
    const auto user = UserInfoManager::sharedInstance().user();
    if (!user || user->notice_uid.isEmpty())
        return {};
    return QStringLiteral("%1_kFirstShowKey").arg(user->notice_uid);
}

void DiscoveryTip::registerFirstShowDefaults()
{
    const QString key = firstShowKey();
    if (!key.isEmpty())
        platform::UserDefaults::standardUserDefaults().registerDefaults({{key, true}});
}

platform::PopupPresenter* DiscoveryTip::checkIfShowDiscoveryTipView(platform::ViewController* screen)
{
    const QString key = firstShowKey();
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    if (key.isEmpty() || !defaults.boolForKey(key))
        return nullptr;
    // The screen's own window is tried first. With no screen, or a view outside any window, the
    // key window is used.
    platform::Window* window = screen ? platform::Window::forView(screen->view()) : nullptr;
    if (!window)
        window = platform::Window::keyWindow();
    // With no window the flag is left set, so the guide can show on a later call.
    if (!window)
        return nullptr;
    // Cleared before it shows: a guide closed in any way stays seen.
    defaults.setObject(key, false);
    auto* tip = new DiscoveryTipView(QRectF(QPointF(0, 0), QSizeF(window->size())));
    auto* presenter = new platform::PopupPresenter(tip, platform::PopupPresenter::StyleAlert, window);
    // Taken now, before the guide covers the window.
    setKXBlurEffectWithView(presenter, window);
    // A tap outside the pictures closes the guide.
    presenter->setDismissOnBackgroundTap(true);
    presenter->show(true);
    // Focus goes to the guide so that the arrow keys and Escape reach its keyPressEvent.
    tip->setFocus(Qt::PopupFocusReason);
    return presenter;
}
