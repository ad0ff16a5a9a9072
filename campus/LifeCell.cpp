/*
 * Builds the picture-and-title grid item and keeps its title placed over the cell. The title label
 * is not the cell's child: placeTitle reparents it into the cell's parent and positions it there,
 * so it may reach past the cell's sides. event() calls placeTitle again whenever the cell moves,
 * resizes, changes parent or is shown or hidden. Keyboard use copies a tap: Space, Return or Enter
 * goes through the enclosing grid's selection and its delegate. Focus changes repaint the cell so
 * the focus ring appears or clears.
 */
#include "campus/LifeCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/scrolling/CollectionView.h"

#include <QKeyEvent>
#include <QPainter>

using namespace platform;

LifeCell::LifeCell(QWidget* parent) : CollectionViewCell(parent)
{
    setFocusPolicy(Qt::TabFocus);
    m_lifeBtn = new ImageView(contentView());
    // No parent yet; placeTitle gives it the cell's parent later, and it stays hidden until then.
    m_lifeLab = new Label;
    m_lifeLab->setTextAlignment(Qt::AlignHCenter);
    m_lifeLab->setFont(Font::systemFont(13));
    // Clicks on the title pass through to what lies under it.
    m_lifeLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lifeLab->hide();
}

LifeCell::~LifeCell()
{
    // The title is not the cell's child, so the cell deletes it. If its host already destroyed it,
    // the QPointer is null and the delete does nothing.
    delete m_lifeLab.data();
}

bool LifeCell::event(QEvent* event)
{
    // The base class handles the event first; the title is then moved to match.
    const bool handled = CollectionViewCell::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeTitle();
        break;
    default:
        break;
    }
    return handled;
}

// A child is cut at its parent's edges, and a title may be wider than the
// cell: it lies over the cell in the cell's parent instead.
void LifeCell::placeTitle()
{
    if (!m_lifeLab)
        return;
    QWidget* host = parentWidget();
    // Follows the cell when it changes parent, including to no parent.
    if (m_lifeLab->parentWidget() != host)
        m_lifeLab->setParent(host);
    // Converts the frame from cell to host coordinates. For a cell at (100, 50) with side 67.5,
    // the frame (−20, 67.5) lands at (80, 117.5).
    m_lifeLab->setGeometry(m_lifeLabFrame.translated(pos()).toRect());
    m_lifeLab->setVisible(host && isVisible());
    if (host && isVisible())
        m_lifeLab->raise();
}

void LifeCell::layoutSubviews()
{
    // The picture side is 18% of the screen width, 67.5 on a 375-wide screen.
    const double side = Window::mainScreenSize().width() * 0.18;
    m_lifeBtn->setFrame(QRectF(0, 0, side, side));
    // From 20 pt left of the cell to 20 pt right of the picture.
    m_lifeLabFrame = QRectF(-20, side, side + 40, height() - side);
    // The frame only just changed, so the title is placed again at once.
    placeTitle();
}

void LifeCell::prepareForReuse()
{
    m_lifeBtn->setImage(Image());
    m_lifeLab->setText(QString());
    setAccessibleName(QString());
}

void LifeCell::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        CollectionViewCell::keyPressEvent(event);
        return;
    }
    CollectionView* grid = nullptr;
    // Walks up to the nearest enclosing grid; a cell outside any grid ignores these keys.
    for (QWidget* w = parentWidget(); w && !grid; w = w->parentWidget())
        grid = qobject_cast<CollectionView*>(w);
    if (!grid)
        return;
    const IndexPath ip = grid->indexPathForCell(this);
    if (!ip.isValid())
        return;
    CollectionViewDelegate* delegate = grid->delegate();
    // No answer from shouldSelect counts as yes, the same as a tap.
    if (delegate && !delegate->shouldSelectItemAtIndexPath(grid, ip).value_or(true))
        return;
    grid->selectItemAtIndexPath(ip);
    if (delegate)
        delegate->didSelectItemAtIndexPath(grid, ip);
}

void LifeCell::paintEvent(QPaintEvent* event)
{
    CollectionViewCell::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        Button::paintFocusRing(painter, this);
    }
}

void LifeCell::focusInEvent(QFocusEvent* event)
{
    CollectionViewCell::focusInEvent(event);
    update();
}

void LifeCell::focusOutEvent(QFocusEvent* event)
{
    CollectionViewCell::focusOutEvent(event);
    update();
}
