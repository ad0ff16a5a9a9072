#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

// Frames from constraints: an edge or a size of a view equals an edge or a
// size of another view (or a number), times a multiplier, plus an offset.
// Each view's constraints are made in one block and replace the ones it had;
// layout() solves them all in the root view's coordinates and places the
// views, wherever their parents lie under the root. A view that no block
// names keeps its frame and can still be referred to. Two of left, right and
// width (and of top, bottom and height) settle an axis; with one, the view
// keeps its size or position along it.
namespace platform {

enum class LayoutAttribute { Left, Top, Right, Bottom, Width, Height };

struct LayoutAnchor {
    QPointer<QWidget> view;
    LayoutAttribute attribute;
};

class ConstraintItem {
public:
    explicit ConstraintItem(LayoutAttribute attribute) : m_attribute(attribute) {}

    // The same attribute of another view.
    ConstraintItem& equalTo(QWidget* view) { return equalTo(LayoutAnchor{view, m_attribute}); }
    ConstraintItem& equalTo(const LayoutAnchor& anchor);
    ConstraintItem& equalTo(double constant);
    ConstraintItem& offset(double offset);
    ConstraintItem& multipliedBy(double multiplier);

    LayoutAttribute attribute() const { return m_attribute; }

private:
    friend class ConstraintLayout;
    LayoutAttribute m_attribute;
    LayoutAnchor m_anchor;
    bool m_hasAnchor = false;
    double m_constant = 0;
    double m_multiplier = 1;
    double m_offset = 0;
};

class ConstraintMaker {
public:
    ConstraintItem& left() { return add(LayoutAttribute::Left); }
    ConstraintItem& top() { return add(LayoutAttribute::Top); }
    ConstraintItem& right() { return add(LayoutAttribute::Right); }
    ConstraintItem& bottom() { return add(LayoutAttribute::Bottom); }
    ConstraintItem& width() { return add(LayoutAttribute::Width); }
    ConstraintItem& height() { return add(LayoutAttribute::Height); }

private:
    friend class ConstraintLayout;
    ConstraintItem& add(LayoutAttribute attribute);
    QList<ConstraintItem> m_items;
};

class ConstraintLayout {
public:
    explicit ConstraintLayout(QWidget* root) : m_root(root) {}

    static LayoutAnchor left(QWidget* view) { return {view, LayoutAttribute::Left}; }
    static LayoutAnchor top(QWidget* view) { return {view, LayoutAttribute::Top}; }
    static LayoutAnchor right(QWidget* view) { return {view, LayoutAttribute::Right}; }
    static LayoutAnchor bottom(QWidget* view) { return {view, LayoutAttribute::Bottom}; }
    static LayoutAnchor width(QWidget* view) { return {view, LayoutAttribute::Width}; }
    static LayoutAnchor height(QWidget* view) { return {view, LayoutAttribute::Height}; }

    void updateConstraints(QWidget* view, const std::function<void(ConstraintMaker&)>& block);

    // Solves and places every constrained view.
    void layout();
    // The last solved frame of a constrained view, in the root's coordinates
    // (unrounded; the view itself sits on whole points). Empty for others.
    QRectF solvedFrame(QWidget* view) const { return m_solved.value(view); }

private:
    QRectF frameInRoot(QWidget* view);
    double anchorValue(const LayoutAnchor& anchor);
    double itemValue(const ConstraintItem& item);
    QRectF solve(QWidget* view);

    QPointer<QWidget> m_root;
    QList<QPointer<QWidget>> m_order;
    QHash<QWidget*, QList<ConstraintItem>> m_constraints;
    QHash<QWidget*, QRectF> m_solved;
    QList<QWidget*> m_solving;
};

} // namespace platform
