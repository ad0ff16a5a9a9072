/*
 * ConstraintMaker gathers a view's items from chained calls, and updateConstraints replaces that
 * view's list, keeping the order in which views were first named. layout() clears the cache, then
 * solves each view in that order. A view's anchors are read through frameInRoot, which solves
 * constrained views recursively; m_solved memoises each result and m_solving cuts cycles. Only
 * then does it move each root-space frame into its parent's coordinates and round its edges.
 */
#include "platform/ui/kernel/ConstraintLayout.h"

#include <cmath>
#include <optional>

namespace platform {

// An item holds either an anchor or a constant; whichever equalTo ran last wins.
ConstraintItem& ConstraintItem::equalTo(const LayoutAnchor& anchor)
{
    m_anchor = anchor;
    m_hasAnchor = true;
    return *this;
}

ConstraintItem& ConstraintItem::equalTo(double constant)
{
    m_constant = constant;
    m_hasAnchor = false;
    return *this;
}

ConstraintItem& ConstraintItem::offset(double offset)
{
    m_offset = offset;
    return *this;
}

ConstraintItem& ConstraintItem::multipliedBy(double multiplier)
{
    m_multiplier = multiplier;
    return *this;
}

// The reference is to the list's last item, and a later add may move it, so each item is finished
// in its own chain.
ConstraintItem& ConstraintMaker::add(LayoutAttribute attribute)
{
    m_items.append(ConstraintItem(attribute));
    return m_items.last();
}

void ConstraintLayout::updateConstraints(QWidget* view, const std::function<void(ConstraintMaker&)>& block)
{
    if (!view)
        return;
    ConstraintMaker maker;
    block(maker);
    // A view keeps its first place in the order when its constraints are replaced.
    if (!m_constraints.contains(view))
        m_order.append(view);
    m_constraints.insert(view, maker.m_items);
}

QRectF ConstraintLayout::frameInRoot(QWidget* view)
{
    if (view == m_root)
        return QRectF(QPointF(0, 0), QSizeF(m_root->size()));
    if (m_constraints.contains(view))
        return solve(view);
    // With no root or no parent, the geometry is taken as it stands.
    if (!m_root || !view->parentWidget())
        return QRectF(view->geometry());
    return QRectF(QPointF(view->mapTo(m_root, QPoint(0, 0))), QSizeF(view->size()));
}

double ConstraintLayout::anchorValue(const LayoutAnchor& anchor)
{
    // An anchor on a destroyed view reads 0, since the QPointer is then null.
    if (!anchor.view)
        return 0;
    const QRectF f = frameInRoot(anchor.view);
    switch (anchor.attribute) {
    case LayoutAttribute::Left: return f.left();
    case LayoutAttribute::Top: return f.top();
    // QRectF's right and bottom are left plus width and top plus height.
    case LayoutAttribute::Right: return f.right();
    case LayoutAttribute::Bottom: return f.bottom();
    case LayoutAttribute::Width: return f.width();
    case LayoutAttribute::Height: return f.height();
    }
    return 0;
}

double ConstraintLayout::itemValue(const ConstraintItem& item)
{
    // width equalTo(width(a)).multipliedBy(0.5).offset(-8) with a 200 wide gives 92;
    // equalTo(44).offset(2) gives 46.
    const double base = item.m_hasAnchor ? anchorValue(item.m_anchor) : item.m_constant;
    return base * item.m_multiplier + item.m_offset;
}

QRectF ConstraintLayout::solve(QWidget* view)
{
    // The cache lasts until the next layout(), and solvedFrame reads it too.
    if (auto it = m_solved.constFind(view); it != m_solved.constEnd())
        return *it;
    const QRectF current = m_root && view->parentWidget()
        ? QRectF(QPointF(view->mapTo(m_root, QPoint(0, 0))), QSizeF(view->size()))
        : QRectF(view->geometry());
    // A constraint that leads back to the view itself is left out.
    if (m_solving.contains(view))
        return current;
    m_solving.append(view);
    // A later item for the same attribute overrides an earlier one.
    std::optional<double> left, top, right, bottom, width, height;
    for (const ConstraintItem& item : m_constraints.value(view)) {
        const double v = itemValue(item);
        switch (item.attribute()) {
        case LayoutAttribute::Left: left = v; break;
        case LayoutAttribute::Top: top = v; break;
        case LayoutAttribute::Right: right = v; break;
        case LayoutAttribute::Bottom: bottom = v; break;
        case LayoutAttribute::Width: width = v; break;
        case LayoutAttribute::Height: height = v; break;
        }
    }
    m_solving.removeOne(view);

    auto axis = [](std::optional<double> start, std::optional<double> end, std::optional<double> size,
                   double currentStart, double currentSize) {
        // Start and size win over end: left 10, right 100, width 50 gives x 10 and width 50.
        if (start && size)
            return std::make_pair(*start, *size);
        if (start && end)
            return std::make_pair(*start, *end - *start);
        if (end && size)
            return std::make_pair(*end - *size, *size);
        if (start)
            return std::make_pair(*start, currentSize);
        // With only the end, the size is kept: right 100 and a current width of 30 give x 70.
        if (end)
            return std::make_pair(*end - currentSize, currentSize);
        if (size)
            return std::make_pair(currentStart, *size);
        return std::make_pair(currentStart, currentSize);
    };
    const auto [x, w] = axis(left, right, width, current.left(), current.width());
    const auto [y, h] = axis(top, bottom, height, current.top(), current.height());
    const QRectF frame(x, y, w, h);
    m_solved.insert(view, frame);
    return frame;
}

void ConstraintLayout::layout()
{
    // Cleared so every view is solved again from current frames, once per pass.
    m_solved.clear();
    // Views that no longer exist are skipped but stay in the lists.
    for (const QPointer<QWidget>& view : m_order)
        if (view)
            solve(view);
    // Placed after solving, so that a view read as an anchor was not moved
    // by this pass before it was read.
    for (const QPointer<QWidget>& view : m_order) {
        if (!view)
            continue;
        QRectF frame = m_solved.value(view);
        // Root space to parent space; a child of the root, or any view when there is no root,
        // needs no shift.
        if (m_root && view->parentWidget() && view->parentWidget() != m_root)
            frame.translate(-QPointF(view->parentWidget()->mapTo(m_root, QPoint(0, 0))));
        // Edges on whole points, so that neighbours keep their gaps.
        const int l = int(std::lround(frame.left()));
        const int t = int(std::lround(frame.top()));
        view->setGeometry(l, t, int(std::lround(frame.right())) - l, int(std::lround(frame.bottom())) - t);
    }
}

} // namespace platform
