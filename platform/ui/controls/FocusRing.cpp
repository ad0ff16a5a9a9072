// The keyboard's ring over an area that draws none itself.
#include "platform/ui/controls/FocusRing.h"

#include "platform/ui/controls/Button.h"

#include <QPainter>

namespace platform {

FocusRing::FocusRing(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Button::paintFocusRing(p, this);
}

} // namespace platform
