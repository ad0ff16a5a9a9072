/*
 * A widget that paints a fixed pixmap taken from another widget, stretched over its own rect, and
 * lets mouse events pass through to whatever lies below. When resizing with the superview is on,
 * it watches its current parent with an event filter and grows or shrinks by each change in the
 * parent's size. A parent change re-runs the same check, so the watch follows the widget to its
 * new parent.
 */
#include "platform/ui/scrolling/SnapshotView.h"

#include <QEvent>
#include <QResizeEvent>
#include <QPainter>

namespace platform {

SnapshotView* SnapshotView::snapshotOf(QWidget* view)
{
    if (!view)
        return nullptr;
    auto* snapshot = new SnapshotView(view->grab(view->rect()));
    snapshot->resize(view->size());
    return snapshot;
}

SnapshotView::SnapshotView(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SnapshotView::setResizesWithSuperview(bool resizes)
{
    m_resizes = resizes;
    followSuperview();
}

void SnapshotView::followSuperview()
{
    // With resizing off nothing is watched, so turning it off also takes the filter off the old
    // parent.
    QWidget* parent = m_resizes ? parentWidget() : nullptr;
    if (parent != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = parent;
        if (m_watched)
            m_watched->installEventFilter(this);
    }
}

bool SnapshotView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        followSuperview();
    return QWidget::event(event);
}

bool SnapshotView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Resize) {
        auto* re = static_cast<QResizeEvent*>(event);
        // Keeps the margins it had to the superview, as autoresizing does.
        const QSize delta = re->size() - re->oldSize();
        // A widget's first resize carries an invalid old size of (-1, -1); adding that difference
        // would shrink the snapshot, so it is skipped.
        if (re->oldSize().isValid())
            resize(size() + delta);
    }
    return false;
}

void SnapshotView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_picture);
}

} // namespace platform
