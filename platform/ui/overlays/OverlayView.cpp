#include "platform/ui/overlays/OverlayView.h"

#include "platform/ui/kernel/Window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

OverlayView::OverlayView(QWidget* host) : QWidget(host ? host : Window::keyWindow())
{
    if (QWidget* h = parentWidget()) {
        setGeometry(h->rect());
        h->installEventFilter(this);
    }
    hide();
}

void OverlayView::present()
{
    if (QWidget* h = parentWidget())
        setGeometry(h->rect());
    show();
    raise();
    if (auto* w = qobject_cast<Window*>(parentWidget()))
        w->raiseOverlays();
}

void OverlayView::removeFromHost()
{
    if (m_removed)
        return;
    m_removed = true;
    hide();
    emit removed();
    deleteLater();
}

bool OverlayView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        hostResized();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayView::paintEvent(QPaintEvent*)
{
    if (m_dim.alpha() == 0)
        return;
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.fillRect(rect(), m_dim);
}

void OverlayView::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void OverlayView::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (rect().contains(e->position().toPoint()))
        emit backgroundTapped();
}

} // namespace platform
