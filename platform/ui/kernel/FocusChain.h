#pragma once

#include <functional>

class QWidget;

// The Tab order of the app's windows: Qt's focus chain, with two rules of
// the app's own. What is in front (an alert, a sheet, a picker, a presented
// screen) keeps the keyboard: Tab and Shift-Tab go round inside it, never to
// the screen behind. And a view that leads the keyboard among its own
// children (a grid with a banner in it) is reached as one: Tab from outside
// stops at the view, which then walks its own stops in reading order.
namespace platform {

class FocusChain {
public:
    // What keeps the keyboard in the window now: the topmost shown overlay
    // that holds the keys (on the window or inside a screen's view), else
    // the topmost presented screen; none when the root screen is in front.
    static QWidget* front(QWidget* window);

    // The control Tab (or Shift-Tab) reaches from `from`, passing over
    // `from`'s own children when it leads them; none when there is none.
    static QWidget* next(QWidget* from, bool forward);
    // Gives that control the focus; false when there is none outside what
    // is in front, and none inside it either.
    static bool move(QWidget* from, bool forward);

    // The first list (a table or a grid) in `view` that Tab reaches, shown
    // and enabled; none when it has none.
    static QWidget* firstList(QWidget* view);
    // The first control in `view` that Tab reaches; none when it has none.
    static QWidget* firstControl(QWidget* view);

    // `entry`, where given, names the child control Tab (forward) or
    // Shift-Tab enters the view at, if any: the keys go there at once, not
    // through the view (whose own focus would be reported after it).
    static void setLeadsChildren(QWidget* view, std::function<QWidget*(bool forward)> entry = {});
    static bool leadsChildren(const QWidget* view);

    // A view laid over a screen that is no overlay of the layer (a list that
    // drops down, the edit menu) keeps the keyboard as an overlay does while
    // it is shown.
    static void setKeepsKeyboard(QWidget* view);
    static bool keepsKeyboard(const QWidget* view);
};

} // namespace platform
