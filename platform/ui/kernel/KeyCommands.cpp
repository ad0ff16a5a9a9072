// The application's key filter that hands keys to the registered commands.
#include "platform/ui/kernel/KeyCommands.h"

#include "platform/ui/kernel/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The focused widget, or a window's focus widget (else the window), that is
// `watched`; none when `watched` is anything else.
QWidget* firstReceiverAmongOurs(const QObject* watched)
{
    if (QWidget* focus = QApplication::focusWidget(); focus && focus == watched)
        return focus;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        QWidget* candidate = top->focusWidget() ? top->focusWidget() : top;
        if (candidate == watched)
            return candidate;
    }
    return nullptr;
}

class KeyFilter : public QObject {
public:
    explicit KeyFilter(QObject* parent) : QObject(parent) {}
    std::vector<std::pair<KeyCommands::Rank, KeyCommands::Handler>> handlers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // A key that a widget passes on reaches its parents too: only the
        // first receiver (the focused widget, else the window) asks. The
        // receiver is found among our own widgets by address alone: keys
        // pass here on their way to the web engine's items too, objects
        // built without RTTI that must not be called into.
        QWidget* widget = firstReceiverAmongOurs(watched);
        if (!widget)
            return false;
        // Qt hands a window's keys to its focus widget, else to the window,
        // whether or not the window is active: without a window manager
        // none need be (after a dialog closes, say).
        QWidget* first = QApplication::focusWidget();
        if (!first || first->window() != widget->window()) {
            first = widget->window()->focusWidget();
            if (!first)
                first = widget->window();
        }
        if (widget != first || !qobject_cast<Window*>(widget->window()))
            return false;
        QPointer<QWidget> window = widget->window();
        auto* key = static_cast<QKeyEvent*>(event);
        const auto all = handlers;
        for (const auto& [rank, handler] : all) {
            if (!window)
                break;
            if (handler(window, key))
                return true;
        }
        return false;
    }
};

KeyFilter* filter()
{
    static QPointer<KeyFilter> f;
    if (!f && qApp) {
        f = new KeyFilter(qApp);
        qApp->installEventFilter(f);
    }
    return f;
}

}

void KeyCommands::addHandler(Rank rank, Handler handler)
{
    KeyFilter* f = filter();
    if (!f)
        return;
    auto at = std::upper_bound(f->handlers.begin(), f->handlers.end(), rank,
                               [](Rank r, const auto& entry) { return r < entry.first; });
    f->handlers.insert(at, {rank, std::move(handler)});
}

} // namespace platform
