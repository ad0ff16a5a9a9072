#pragma once

class QString;
class QWidget;

// Puts the controls the layer paints itself into the accessibility tree
// (QAccessible): the tab bar's items as page tabs, switches, page controls,
// sliders, table cells and views made pressable, each with its role, name,
// state and the actions a tap or drag would do. Qt's own interfaces cover
// the rest (buttons by their title, fields by their name, labels by their
// text).
namespace platform {

class Accessibility {
public:
    // Installs the interface factory; the window and the controls call it,
    // so it is in place before anything asks for an interface. Idempotent.
    static void install();

    // Makes a view that is no control of its own (a carousel's picture) one
    // item for assistive technologies: a button with that name, pressed as a
    // tap at its centre.
    static void makePressable(QWidget* view, const QString& name);
};

} // namespace platform
