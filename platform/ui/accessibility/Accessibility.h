#pragma once

#include <functional>

class QAccessibleInterface;
class QString;
class QWidget;

// Puts the controls the layer paints itself into the accessibility tree
// (QAccessible): the tab bar's items as page tabs, switches, page controls,
// sliders, table cells and views made pressable, each with its role, name,
// state and the actions a tap or drag would do; text views as edit fields
// or read-only text, both with their text to read; alerts and toasts as
// an alert and a notification with their texts. Qt's own interfaces
// cover the rest (buttons by their title, fields by their name, labels by
// their text).
namespace platform {

class Accessibility {
public:
    // Installs the interface factory; the window and the controls call it,
    // so it is in place before anything asks for an interface. Idempotent.
    static void install();

    // Makes a view that is no control of its own (a carousel's picture) one
    // item for assistive technologies: a button with that name, whose Press
    // does `press` (what a tap on it does).
    static void makePressable(QWidget* view, const QString& name, std::function<void()> press);

    // The keyboard is on an item that a focused view holds or paints itself
    // (a tab of the bar, a row of a list): assistive technologies hear of the
    // item, after the view's own focus report. `item` is asked when the
    // report goes out; nothing is sent once the view has lost the focus.
    static void reportFocus(QWidget* view, std::function<QAccessibleInterface*()> item);

    // Takes the keyboard focus from `widget` and leaves it nowhere, as
    // QWidget::clearFocus does, without Qt's report of a focus on the widget
    // that loses it (a screen reader would speak it as where the keys went).
    static void clearFocus(QWidget* widget);

    // A view that tells something as it comes (an alert, a toast): it is
    // spoken at once, wherever the focus is.
    static void announce(QWidget* view);

    // A view whose name or description, or that of an item it paints (a
    // tab's badge count), comes from its own state calls this as that state
    // changes, and as it shows again: assistive technologies hear of each
    // name or description that differs from the last one they could have
    // read. (Qt tells of its own names: accessible names, labels' and
    // buttons' texts.)
    static void textsChanged(QWidget* view);
};

} // namespace platform
