#pragma once

#include <QWidget>

namespace platform {

// The keyboard's ring drawn over an area of its parent (a list's row, a
// carousel) for views that paint no ring of their own. It takes no touches
// and starts hidden; its owner places, shows and raises it.
//
// Rings show only while the keyboard is in use, as a browser's
// :focus-visible: a click or a double click leaves no ring on what it
// focused, and the next key press brings the rings back.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* parent);

    // Whether the last input was a key rather than the mouse; true before
    // any input.
    static bool keyboardInUse();
    // Follows the application's input from now on. Idempotent.
    static void trackInput();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
