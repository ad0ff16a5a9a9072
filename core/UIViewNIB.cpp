#include "core/UIViewNIB.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QEvent>
#include <QMouseEvent>
#include <QApplication>
#include <QPointer>
#include <QtMath>

void setCornerRadius(QWidget* view, float radius)
{
    platform::Layer::setMasksToBounds(view, true);
    platform::Layer::setCornerRadius(view, radius);
}

void setBorderLineWithColor(QWidget* view, const QColor& color)
{
    platform::Layer::setBorder(view, color, 0.5);
}

QSizeF calculateSize(const QString& text, const QSizeF& size, const QFont& font)
{
    const QSizeF s = platform::Font::boundingSize(text, font, size);
    return QSizeF(qCeil(s.width()), qCeil(s.height()));
}

platform::ViewController* viewController(QWidget* view)
{
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* v = qobject_cast<platform::View*>(w); v && v->viewController())
            return v->viewController();
    return nullptr;
}

namespace {

// The tap recogniser: ends editing on a tap in the screen's view while it
// is attached (between keyboard show and hide).
class DismissKeyboardTap : public QObject {
public:
    explicit DismissKeyboardTap(platform::ViewController* screen) : QObject(screen), m_screen(screen) {}
    void attach(bool on) { m_attached = on; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_attached || !m_screen || !m_screen->isViewLoaded()
            || event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        platform::View* root = m_screen->view();
        if (w && (w == root || root->isAncestorOf(w)))
            root->endEditing();
        return false;
    }

private:
    QPointer<platform::ViewController> m_screen;
    bool m_attached = false;
};

} // namespace

void setupForDismissKeyboard(platform::ViewController* screen)
{
    if (!screen)
        return;
    platform::Keyboard::install();
    auto* tap = new DismissKeyboardTap(screen);
    qApp->installEventFilter(tap);
    QPointer<DismissKeyboardTap> weak = tap;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(tap, platform::Keyboard::WillShowNotification,
                       [weak](const platform::Notification&) {
                           if (weak)
                               weak->attach(true);
                       });
    center.addObserver(tap, platform::Keyboard::WillHideNotification,
                       [weak](const platform::Notification&) {
                           if (weak)
                               weak->attach(false);
                       });
}
