#pragma once

#include <QWidget>

namespace platform {

// The keyboard's ring drawn over an area of its parent (a list's row, a
// carousel) for views that paint no ring of their own. It takes no touches
// and starts hidden; its owner places, shows and raises it.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
