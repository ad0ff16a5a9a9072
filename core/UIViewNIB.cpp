#include "core/UIViewNIB.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/ViewController.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTextEdit>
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

// Farther than this between press and release is a drag, not a tap.
constexpr qreal kTapSlop = 10;

// What takes its own taps (buttons, text inputs, switches, sliders, page
// dots, anything that takes the focus on a click): the recogniser leaves
// taps on these to them.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const platform::PageControl*>(w) || (w->focusPolicy() & Qt::ClickFocus);
}

// The tap recogniser of a screen: while attached (between keyboard show and
// hide) a tap on the screen's view, off its controls, ends editing there.
// It watches the press as it reaches the window, before Qt routes it: the
// press that focuses a field shows the keyboard and attaches the recogniser,
// and that same click must not count as a tap on the background.
class DismissKeyboardTap : public QObject {
public:
    explicit DismissKeyboardTap(platform::ViewController* screen) : QObject(screen), m_screen(screen) {}
    void attach(bool on) { m_attached = on; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (watched->isWindowType()) {
            if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
                m_routing = true;
                m_attachedAtPress = m_attached;
                m_tap = false;
                m_pressGlobal = me->globalPosition();
            } else if (type == QEvent::MouseMove && m_tap
                       && (me->globalPosition() - m_pressGlobal).manhattanLength() > kTapSlop) {
                m_tap = false;
            } else if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
                const bool tapped = m_tap;
                m_tap = false;
                m_routing = false;
                if (tapped && m_screen && m_screen->isViewLoaded())
                    m_screen->view()->endEditing();
            }
            return false;
        }
        // The widget the routed press went to (its parents see it next when it
        // ignores the press; they do not count).
        if (type == QEvent::MouseButtonPress && m_routing) {
            m_routing = false;
            auto* w = qobject_cast<QWidget*>(watched);
            m_tap = m_attachedAtPress && w && onBackground(w);
        }
        return false;
    }

private:
    bool onBackground(QWidget* w) const
    {
        if (!m_screen || !m_screen->isViewLoaded())
            return false;
        platform::View* root = m_screen->view();
        if (w != root && !root->isAncestorOf(w))
            return false;
        for (QWidget* v = w; v && v != root; v = v->parentWidget())
            if (isControl(v))
                return false;
        return true;
    }

    QPointer<platform::ViewController> m_screen;
    bool m_attached = false;
    bool m_routing = false;          // a press reached the window, no widget has it yet
    bool m_attachedAtPress = false;
    bool m_tap = false;              // the press may still end as a background tap
    QPointF m_pressGlobal;
};

} // namespace

void setupForDismissKeyboard(platform::ViewController* screen)
{
    if (!screen)
        return;
    platform::Keyboard::install();
    auto* tap = new DismissKeyboardTap(screen);
    qApp->installEventFilter(tap);
    // The observers hold the recogniser, which dies with the screen.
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
