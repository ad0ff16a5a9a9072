/*
 * Shows the elements of a data source (cells, supplementary views and decorations) as reusable
 * child views of a scroll view's content, placed where a CollectionViewLayout says. m_visible maps
 * each element's key to the view showing it, m_queues holds views out of use by queue name,
 * m_queueOf records each view's queue and m_zIndex its stacking. Changes end in layoutElements,
 * which asks the layout for the elements in and near the visible area, recycles the views no
 * longer wanted and creates or reuses views for the newcomers. Batched inserts and deletes are
 * checked against the data source's new counts and slide surviving cells to their new places,
 * while selection, touches, keyboard stops and a focus ring are kept on the same index paths.
 */
#include "platform/ui/scrolling/CollectionView.h"

#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/FocusRing.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/FocusChain.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QShowEvent>
#include <algorithm>
#include <climits>

namespace platform {

namespace {

// Elements this far beyond the visible edges get live views too, so a small
// scroll does not have to build a view before it can paint.
constexpr double kPrefetchMargin = 60;

// Queue names join their parts with a 0x1f control character, so cell, supplementary and
// decoration queues never share a name, nor do two kind and identifier pairs that would
// concatenate alike.
QString cellQueue(const QString& identifier)
{
    return QStringLiteral("cell\x1f") + identifier;
}

QString supplementaryQueue(const QString& kind, const QString& identifier)
{
    return QStringLiteral("supplementary\x1f") + kind + QChar(0x1f) + identifier;
}

QString decorationQueue(const QString& kind)
{
    return QStringLiteral("decoration\x1f") + kind;
}

QRect pixelFrame(const QRectF& f)
{
    // Edges are rounded, not origin and size, so neighbours meet exactly.
    const int left = qRound(f.left());
    const int top = qRound(f.top());
    // Example: 10.4 wide at x = 10.4 gives left 10 and right 21, width 11; a neighbour starting at
    // 20.8 also rounds to 21, so there is no gap or overlap.
    return QRect(left, top, qRound(f.right()) - left, qRound(f.bottom()) - top);
}

}

CollectionView::CollectionView(CollectionViewLayout* layout, QWidget* parent) : ScrollView(parent)
{
    contentView()->setObjectName(QStringLiteral("collectionContent"));
    setBackgroundColor(Qt::black);
    forwardScrollingToDelegate(this);
    // Installing the layout also parents it to this view and schedules the first pass.
    setCollectionViewLayout(layout);
    // One stop for Tab from outside; the grid walks its items itself.
    setFocusPolicy(Qt::TabFocus);
    // Tab from outside enters at the first stop when it is a control (a
    // banner in a header), Shift-Tab at the last.
    FocusChain::setLeadsChildren(this, [this](bool forward) -> QWidget* {
        const QList<KeyStop> stops = keyStops();
        // nullptr when there is nothing to stop at; an item stop has no control, which also gives
        // nullptr and the grid keeps the focus itself.
        return stops.isEmpty() ? nullptr : (forward ? stops.first() : stops.last()).control.data();
    });
}

CollectionView::~CollectionView()
{
    GestureRecognizer::abandonTouches(viewport());
    // The element views die with the widget after this body: they must not
    // report back to a view that is half gone.
    for (auto it = m_queueOf.cbegin(); it != m_queueOf.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    // The layout lets go of the view while the view is still whole (it may
    // take its gesture recognisers off).
    if (m_layout) {
        CollectionViewLayout* layout = m_layout;
        // m_layout is cleared first so nothing the layout does while detaching reaches it through
        // this view.
        m_layout = nullptr;
        layout->setCollectionView(nullptr);
        delete layout;
    }
}

void CollectionView::setCollectionViewLayout(CollectionViewLayout* layout)
{
    if (layout == m_layout)
        return;
    // An old layout is detached and deleted on a later turn of the event loop, not at once.
    if (CollectionViewLayout* old = m_layout) {
        m_layout = nullptr;
        old->setCollectionView(nullptr);
        old->deleteLater();
    }
    m_layout = layout;
    // Every view goes back to its queue, since element keys from the old layout need not match the
    // new one.
    for (auto& [key, view] : m_visible)
        recycle(view);
    m_visible.clear();
    if (layout) {
        layout->setParent(this);
        layout->setCollectionView(this);
        layout->invalidateLayout();
    }
    setNeedsLayout();
}

// ---- data source and delegate ------------------------------------------------

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // dynamic_cast picks up a data source that is also a QObject, so its destruction can be
    // noticed; other sources are held as plain pointers.
    m_dsObject = dynamic_cast<QObject*>(dataSource);
    m_dsIsObject = m_dsObject != nullptr;
    m_needsReload = true;
    setNeedsLayout();
}

CollectionViewDataSource* CollectionView::dataSource() const
{
    // A QObject source that has been destroyed reads as none.
    if (m_dsIsObject && !m_dsObject)
        return nullptr;
    return m_dataSource;
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate)
{
    m_delegate = delegate;
    m_dgObject = dynamic_cast<QObject*>(delegate);
    m_dgIsObject = m_dgObject != nullptr;
    if (m_layout)
        m_layout->invalidateLayout();
}

CollectionViewDelegate* CollectionView::delegate() const
{
    if (m_dgIsObject && !m_dgObject)
        return nullptr;
    return m_delegate;
}

// ---- data --------------------------------------------------------------------

void CollectionView::loadCounts()
{
    CollectionViewDataSource* ds = dataSource();
    // Negative counts from the data source become 0; no source means no sections.
    const int sections = ds ? qMax(0, ds->numberOfSectionsInCollectionView(this)) : 0;
    m_counts.assign(sections, 0);
    for (int s = 0; s < sections; ++s)
        m_counts[s] = qMax(0, ds->numberOfItemsInSection(this, s));
}

void CollectionView::ensureLoaded()
{
    // Counts are read lazily, once per reload, the first time anything needs them.
    if (!m_needsReload)
        return;
    m_needsReload = false;
    loadCounts();
    if (m_layout)
        m_layout->invalidateLayout();
}

void CollectionView::reloadData()
{
    // The old views go back to their queues before the counts change, since their keys may no
    // longer exist.
    for (auto& [key, view] : m_visible)
        recycle(view);
    m_visible.clear();
    // A pressed item may be gone, so the highlight is dropped and the delegate told.
    setHighlightedItem(IndexPath::invalid());
    m_needsReload = true;
    ensureLoaded();
    // Selections are kept by index path; those past the new counts are dropped, so with a section
    // shrunk to 3 items (0, 5) goes.
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(),
                                    [this](const IndexPath& ip) {
                                        return ip.section >= int(m_counts.size()) || ip.row >= m_counts[ip.section];
                                    }),
                     m_selected.end());
    layoutElements();
}

int CollectionView::numberOfSections()
{
    ensureLoaded();
    return int(m_counts.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureLoaded();
    return section >= 0 && section < int(m_counts.size()) ? m_counts[section] : 0;
}

void CollectionView::insertItemsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    if (m_inBatch) {
        m_batchInserts += indexPaths;
        return;
    }
    // Outside a batch the call opens one around itself; m_inBatch makes the inner call only
    // collect.
    performBatchUpdates([&] { insertItemsAtIndexPaths(indexPaths); });
}

void CollectionView::deleteItemsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    if (m_inBatch) {
        m_batchDeletes += indexPaths;
        return;
    }
    performBatchUpdates([&] { deleteItemsAtIndexPaths(indexPaths); });
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    ensureLoaded();
    // The views of an earlier batch go to their places first, and its
    // completion runs before this batch begins.
    if (m_batchAnimation)
        m_batchAnimation->finishNow();
    // A nested call only runs its updates, which add to the outer batch, and reports success at
    // once; the outermost call applies everything.
    const bool nested = m_inBatch;
    m_inBatch = true;
    if (updates)
        updates();
    if (nested) {
        if (completion)
            completion(true);
        return;
    }
    m_inBatch = false;
    // The collected lists are taken out and emptied, ready for the next batch.
    const QList<IndexPath> deletes = std::exchange(m_batchDeletes, {});
    const QList<IndexPath> inserts = std::exchange(m_batchInserts, {});

    // Where the surviving cells are now, to move them from there.
    QHash<CollectionReusableView*, QRect> before;
    // Only shown cells are recorded; supplementary and decoration views are not animated.
    for (const auto& [key, view] : m_visible)
        if (key.category == CollectionElementCategory::Cell && view->isVisible())
            before.insert(view, view->geometry());

    if (!applyBatch(deletes, inserts)) {
        // The counts did not add up: show what the data source says now.
        reloadData();
        if (completion)
            completion(false);
        return;
    }
    QHash<CollectionReusableView*, QPair<QRect, QRect>> moves;
    // Cells that kept their frame or are new (no earlier geometry) are simply placed, with no
    // animation.
    for (const auto& [key, view] : m_visible) {
        const auto it = before.constFind(view);
        if (it != before.constEnd() && *it != view->geometry())
            moves.insert(view, qMakePair(*it, view->geometry()));
    }
    // Nothing moved, or animation is off: the batch is already laid out and done.
    if (moves.isEmpty() || !Animation::enabled()) {
        if (completion)
            completion(true);
        return;
    }
    QPointer<CollectionView> self(this);
    // The frames are held by value and only positions are animated; sizes take their end value
    // from the first step.
    auto place = [self, moves](double t) {
        if (!self)
            return;
        for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
            // Views that were reused meanwhile are left where they are.
            if (!self->m_zIndex.contains(it.key()))
                continue;
            const QRect& a = it->first;
            const QRect& b = it->second;
            it.key()->setGeometry(QRect(qRound(a.x() + (b.x() - a.x()) * t), qRound(a.y() + (b.y() - a.y()) * t),
                                        b.width(), b.height()));
        }
    };
    // Kept so a following batch can finish this one at once; at the end a fresh layout pass places
    // everything the animation moved.
    m_batchAnimation = Animation::run(this, 0.3, place, [self, completion] {
        if (self)
            self->setNeedsLayout();
        if (completion)
            completion(true);
    });
}

// Checks a batch against the counts and moves every live cell and selection to its new index path;
// on false the views are untouched, though m_counts already holds the data source's new counts.
bool CollectionView::applyBatch(const QList<IndexPath>& deletesIn, const QList<IndexPath>& insertsIn)
{
    const std::vector<int> before = m_counts;
    const int sections = int(before.size());
    QHash<int, QList<int>> deleted;    // rows as they were
    QHash<int, QList<int>> inserted;   // rows as they are now
    std::vector<int> expected = before;
    for (const IndexPath& ip : deletesIn) {
        // A delete must name an existing row as it was before the batch, at most once.
        if (ip.section < 0 || ip.section >= sections || ip.row < 0 || ip.row >= before[ip.section]
            || deleted[ip.section].contains(ip.row))
            return false;
        deleted[ip.section] << ip.row;
        --expected[ip.section];
    }
    for (const IndexPath& ip : insertsIn) {
        // Only sign and duplicates are checked here; the upper bound of an insert needs the new
        // counts, read below.
        if (ip.section < 0 || ip.section >= sections || ip.row < 0 || inserted[ip.section].contains(ip.row))
            return false;
        inserted[ip.section] << ip.row;
        ++expected[ip.section];
    }
    // The data source must already reflect the batch: per section, its new count must equal the
    // old one minus deletes plus inserts.
    loadCounts();
    if (m_counts != expected)
        return false;
    for (auto& rows : deleted)
        std::sort(rows.begin(), rows.end());
    for (auto& rows : inserted)
        std::sort(rows.begin(), rows.end());
    // After sorting, the highest inserted row of each section must exist in its new count.
    for (auto it = inserted.cbegin(); it != inserted.cend(); ++it)
        if (!it->isEmpty() && it->last() >= m_counts[it.key()])
            return false;

    // Old row to new row: a deleted row has none, each earlier deletion shifts it up one and each
    // insertion at or above it shifts it down one. Example: deleted {1, 3}, inserted {0}: old row
    // 4 passes two deletions to 2, then insertion 0 ≤ 2 makes it 3; old row 3 gives invalid.
    auto map = [&](const IndexPath& ip) -> IndexPath {
        const QList<int>& gone = deleted.value(ip.section);
        if (std::binary_search(gone.begin(), gone.end(), ip.row))
            return IndexPath::invalid();
        int row = ip.row - int(std::lower_bound(gone.begin(), gone.end(), ip.row) - gone.begin());
        for (int at : inserted.value(ip.section))
            if (at <= row)
                ++row;
        return IndexPath(ip.section, row);
    };

    // Cells follow their items; every other element is asked for again.
    std::map<Key, CollectionReusableView*> next;
    // Cells keep their views under the new key; other elements are recycled and requested again by
    // layoutElements.
    for (auto& [key, view] : m_visible) {
        const IndexPath to = key.category == CollectionElementCategory::Cell ? map(key.ip) : IndexPath::invalid();
        if (to.isValid())
            next[Key{key.category, key.kind, to}] = view;
        else
            recycle(view);
    }
    m_visible.swap(next);
    QList<IndexPath> selected;
    // Selected items follow their items; deleted ones fall out of the selection.
    for (const IndexPath& ip : std::as_const(m_selected)) {
        const IndexPath to = map(ip);
        if (to.isValid())
            selected << to;
    }
    m_selected = selected;
    setHighlightedItem(IndexPath::invalid());
    if (m_layout)
        m_layout->invalidateLayout();
    layoutElements();
    return true;
}

// ---- reuse -------------------------------------------------------------------

void CollectionView::registerCellClass(const QString& identifier, CellFactory factory)
{
    // A later registration under the same identifier replaces the earlier factory.
    m_cellFactories.insert(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryViewClass(const QString& kind, const QString& identifier,
                                                    ViewFactory factory)
{
    m_supplementaryFactories.insert(kind + QChar(0x1f) + identifier, std::move(factory));
}

CollectionReusableView* CollectionView::adopt(CollectionReusableView* view, const QString& queue)
{
    if (!view)
        return nullptr;
    // A view arriving from elsewhere is hidden while reparented; layoutElements shows it once it
    // has its frame.
    if (view->parentWidget() != contentView()) {
        view->hide();
        view->setParent(contentView());
    }
    // Only the first adoption of a view is counted and hooked up; a recycled view comes back
    // already known.
    if (!m_queueOf.contains(view)) {
        ++m_viewsCreated;
        m_queueOf.insert(view, queue);
        // A view its owner deletes leaves every list with it.
        connect(view, &QObject::destroyed, this, [this, view] {
            m_queueOf.remove(view);
            m_zIndex.remove(view);
            for (auto& q : m_queues)
                q.removeAll(view);
            for (auto it = m_visible.begin(); it != m_visible.end();) {
                if (it->second == view)
                    it = m_visible.erase(it);
                else
                    ++it;
            }
        });
    }
    return view;
}

CollectionViewCell* CollectionView::dequeueReusableCellWithReuseIdentifier(const QString& identifier,
                                                                           const IndexPath&)
{
    const QString queue = cellQueue(identifier);
    QList<CollectionReusableView*>& q = m_queues[queue];
    // Queues are used last in, first out.
    if (!q.isEmpty()) {
        auto* cell = static_cast<CollectionViewCell*>(q.takeLast());
        // A picture still on its way for the item this cell showed before
        // must not land in the item it shows next.
        ImageLoader::cancelLoadsInView(cell);
        cell->prepareForReuse();
        return cell;
    }
    const auto f = m_cellFactories.constFind(identifier);
    // An unregistered identifier, or a factory returning nullptr, falls back to a plain
    // CollectionViewCell.
    CollectionViewCell* cell = f != m_cellFactories.constEnd() && *f ? (*f)() : nullptr;
    if (!cell)
        cell = new CollectionViewCell;
    // Set on new views only; a dequeued view already carries its identifier.
    cell->m_reuseIdentifier = identifier;
    return static_cast<CollectionViewCell*>(adopt(cell, queue));
}

CollectionReusableView* CollectionView::dequeueReusableSupplementaryViewOfKind(const QString& kind,
                                                                               const QString& identifier,
                                                                               const IndexPath&)
{
    const QString queue = supplementaryQueue(kind, identifier);
    QList<CollectionReusableView*>& q = m_queues[queue];
    if (!q.isEmpty()) {
        CollectionReusableView* view = q.takeLast();
        ImageLoader::cancelLoadsInView(view);
        view->prepareForReuse();
        return view;
    }
    const auto f = m_supplementaryFactories.constFind(kind + QChar(0x1f) + identifier);
    CollectionReusableView* view = f != m_supplementaryFactories.constEnd() && *f ? (*f)() : nullptr;
    if (!view)
        view = new CollectionReusableView;
    view->m_reuseIdentifier = identifier;
    return adopt(view, queue);
}

void CollectionView::recycle(CollectionReusableView* view, bool hide)
{
    if (!view)
        return;
    // layoutElements passes false to keep a leaving view on screen until it knows whether an
    // incoming element takes it.
    if (hide)
        view->hide();
    // Leaving m_zIndex also marks the view as out of use for a running batch animation.
    m_zIndex.remove(view);
    if (auto* cell = qobject_cast<CollectionViewCell*>(view)) {
        cell->setHighlighted(false);
        cell->setSelected(false);
    }
    // Views adopted with an empty queue name, made by the data source without dequeuing, have no
    // queue to go to.
    const QString queue = m_queueOf.value(view);
    if (queue.isEmpty())
        return;     // a view the data source made itself: kept hidden
    QList<CollectionReusableView*>& q = m_queues[queue];
    // A view is queued at most once, however often it is recycled.
    if (!q.contains(view))
        q.append(view);
}

int CollectionView::liveViewCount() const
{
    // Counts views in use and views waiting in queues; hidden views without a queue are not
    // counted.
    int n = int(m_visible.size());
    for (const auto& q : m_queues)
        n += int(q.size());
    return n;
}

// ---- layout ------------------------------------------------------------------

void CollectionView::setNeedsLayout()
{
    // Changes are laid out on the next turn of the event loop (or when
    // asked), so several changes in a row cost one pass.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QPointer<CollectionView> self(this);
    // The queued call checks both that the view still exists and that no pass has run in between.
    QMetaObject::invokeMethod(this, [self] {
        if (self && self->m_layoutPending)
            self->layoutElements();
    }, Qt::QueuedConnection);
}

void CollectionView::layoutIfNeeded()
{
    // Runs a pass now whether or not one is pending, which also turns a queued one into a no-op.
    layoutElements();
}

void CollectionView::prepare()
{
    ensureLoaded();
    if (!m_layout)
        return;
    m_layout->prepareIfNeeded();
    // The content size follows the layout on each pass, so the scroll range matches it.
    setContentSize(m_layout->collectionViewContentSize());
}

void CollectionView::layoutSubviews()
{
    // Scrolling places what comes into view now; a new width lays out anew.
    if (m_layout && m_layout->isPrepared()
        && !qFuzzyCompare(m_layout->collectionViewContentSize().width() + 1, viewport()->width() + 1)
        && m_layout->collectionViewContentSize().width() > 0)
        m_layout->invalidateLayout();
    layoutElements();
}

void CollectionView::showEvent(QShowEvent* event)
{
    ScrollView::showEvent(event);
    // A view shown, for the first time or again, is placed at once rather than on the next turn.
    layoutElements();
}

CollectionReusableView* CollectionView::makeView(const CollectionViewLayoutAttributes& a)
{
    CollectionViewDataSource* ds = dataSource();
    switch (a.representedElementCategory) {
    case CollectionElementCategory::Cell: {
        if (!ds)
            return nullptr;
        // The data source normally dequeues its cells; when it returns nullptr, a plain cell comes
        // from the empty identifier.
        CollectionViewCell* cell = ds->cellForItemAtIndexPath(this, a.indexPath);
        if (!cell)
            cell = dequeueReusableCellWithReuseIdentifier(QString(), a.indexPath);
        // A cell the data source made without dequeuing gets an empty queue name and is never
        // reused.
        return adopt(cell, m_queueOf.value(cell));
    }
    case CollectionElementCategory::SupplementaryView: {
        if (!ds)
            return nullptr;
        CollectionReusableView* view = ds->viewForSupplementaryElementOfKind(this, a.representedElementKind,
                                                                             a.indexPath);
        // No supplementary view from the data source: that element is left out.
        return view ? adopt(view, m_queueOf.value(view)) : nullptr;
    }
    case CollectionElementCategory::DecorationView: {
        const QString queue = decorationQueue(a.representedElementKind);
        QList<CollectionReusableView*>& q = m_queues[queue];
        if (!q.isEmpty()) {
            CollectionReusableView* view = q.takeLast();
            view->prepareForReuse();
            return view;
        }
        // Decorations come from the layout's factory for their kind, not from the data source; no
        // factory, no view.
        const CollectionViewLayout::ViewFactory f = m_layout->decorationViewFactory(a.representedElementKind);
        CollectionReusableView* view = f ? f() : nullptr;
        if (!view)
            return nullptr;
        view->m_reuseIdentifier = a.representedElementKind;
        return adopt(view, queue);
    }
    }
    return nullptr;
}

void CollectionView::layoutElements()
{
    // Cleared first so a pass already queued finds nothing to do.
    m_layoutPending = false;
    // A call made while a pass runs, from a view or the layout, returns at once.
    if (m_inLayout || !m_layout)
        return;
    m_inLayout = true;
    prepare();
    // The query area reaches kPrefetchMargin above and below the visible area, not sideways.
    const QRectF area = bounds().adjusted(0, -kPrefetchMargin, 0, kPrefetchMargin);
    const QList<CollectionViewLayoutAttributes> attributes = m_layout->layoutAttributesForElementsInRect(area);

    std::map<Key, const CollectionViewLayoutAttributes*> wanted;
    // Attributes the layout marks invalid are skipped; wanted points into attributes, which lives
    // to the end of the pass.
    for (const CollectionViewLayoutAttributes& a : attributes)
        if (a.isValid())
            wanted.emplace(keyOf(a), &a);
    // Views leaving go back to their queues first, so the ones coming in can
    // reuse them; they are hidden only if no element took them.
    std::vector<QPointer<CollectionReusableView>> leaving;
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!wanted.count(it->first)) {
            recycle(it->second, false);
            leaving.push_back(it->second);
            it = m_visible.erase(it);
            m_restack = true;
        } else {
            ++it;
        }
    }
    for (const auto& [key, a] : wanted) {
        CollectionReusableView* view = nullptr;
        bool fresh = false;
        const auto it = m_visible.find(key);
        if (it != m_visible.end()) {
            // An element still shown keeps its view; only its frame and attributes are refreshed.
            view = it->second;
        } else {
            // A view from makeView may sit in a queue or show another element; the next steps take
            // it out of both.
            view = makeView(*a);
            if (!view)
                continue;
            // One view shows one element: a view handed out again moves.
            for (auto other = m_visible.begin(); other != m_visible.end(); ++other)
                if (other->second == view) {
                    m_visible.erase(other);
                    break;
                }
            for (auto& q : m_queues)
                q.removeAll(view);
            m_visible[key] = view;
            fresh = true;
            m_restack = true;
            if (auto* cell = qobject_cast<CollectionViewCell*>(view))
                cell->setSelected(m_selected.contains(key.ip));
        }
        const QRect frame = pixelFrame(a->frame);
        // setGeometry with an unchanged size sends no resize, so a newly bound view is told to lay
        // out its subviews directly.
        const bool sameSize = view->size() == frame.size();
        view->setGeometry(frame);
        view->applyLayoutAttributes(*a);
        if (fresh && sameSize)
            view->layoutSubviews();
        // Views the layout marks hidden stay live but are not shown.
        view->setVisible(!a->hidden);
        // A view without a recorded index always gets one here and causes a restack.
        if (m_zIndex.value(view, INT_MIN) != a->zIndex) {
            m_zIndex.insert(view, a->zIndex);
            m_restack = true;
        }
    }
    if (!leaving.empty()) {
        QSet<CollectionReusableView*> shown;
        for (const auto& [key, view] : m_visible)
            shown.insert(view);
        // The QPointer skips leaving views deleted during the pass; those taken by a new element
        // stay shown.
        for (const QPointer<CollectionReusableView>& view : leaving)
            if (view && !shown.contains(view))
                view->hide();
    }
    if (m_restack)
        restack();
    m_inLayout = false;
    // Items moved or went: the ring follows its item.
    if (m_keyRing && m_keyRing->isVisible()) {
        // The ring's item must still exist in the counts before the layout is asked for its frame;
        // otherwise the frame is empty and the ring hides.
        const QRectF frame = m_keyItem.isValid() && m_keyItem.section < int(m_counts.size())
                && m_keyItem.row < m_counts[m_keyItem.section]
            ? m_layout->layoutAttributesForItemAtIndexPath(m_keyItem).frame
            : QRectF();
        if (frame.isEmpty())
            m_keyRing->hide();
        else
            m_keyRing->setGeometry(pixelFrame(frame));
    }
}

void CollectionView::restack()
{
    m_restack = false;
    std::vector<std::pair<int, CollectionReusableView*>> order;
    order.reserve(m_visible.size());
    for (const auto& [key, view] : m_visible)
        order.emplace_back(m_zIndex.value(view), view);
    // Raising in ascending order leaves the highest zIndex on top; equal indexes keep their key
    // order because the sort is stable.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [z, view] : order)
        view->raise();
    // Views added with addSubview go above every element, and the focus ring above all.
    for (const QPointer<QWidget>& v : std::as_const(m_extraSubviews))
        if (v && v->parentWidget() == contentView())
            v->raise();
    if (m_keyRing)
        m_keyRing->raise();
}

void CollectionView::addSubview(QWidget* view)
{
    if (!view)
        return;
    // Deleted extra views are pruned here; a view already listed is not added twice.
    m_extraSubviews.removeAll(nullptr);
    if (!m_extraSubviews.contains(view))
        m_extraSubviews << view;
    view->setParent(contentView());
    view->show();
    view->raise();
}

// ---- queries -------------------------------------------------------------------

IndexPath CollectionView::indexPathForItemAtPoint(const QPointF& p)
{
    if (!m_layout)
        return IndexPath::invalid();
    prepare();
    // A 1×1 query around the point; elements that only come near it are filtered out by testing
    // each frame again below.
    const QList<CollectionViewLayoutAttributes> found =
        m_layout->layoutAttributesForElementsInRect(QRectF(p.x() - 0.5, p.y() - 0.5, 1, 1));
    // The item on top where items overlap.
    IndexPath best = IndexPath::invalid();
    int bestZ = INT_MIN;
    for (const CollectionViewLayoutAttributes& a : found) {
        const QRectF& f = a.frame;
        // Edges are half open, so a point on a shared border hits only the cell to its right or
        // below it; among equal zIndex the first found wins.
        if (a.isCell() && a.zIndex > bestZ && p.x() >= f.left() && p.x() < f.right() && p.y() >= f.top()
            && p.y() < f.bottom()) {
            best = a.indexPath;
            bestZ = a.zIndex;
        }
    }
    return best;
}

CollectionViewLayoutAttributes CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& ip)
{
    if (!m_layout)
        return {};
    prepare();
    return m_layout->layoutAttributesForItemAtIndexPath(ip);
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell* cell) const
{
    // Only live views are searched: a cell in a queue has no index path.
    for (const auto& [key, view] : m_visible)
        if (view == cell && key.category == CollectionElementCategory::Cell)
            return key.ip;
    return IndexPath::invalid();
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& ip)
{
    // Cells use an empty kind in their key.
    const auto it = m_visible.find(Key{CollectionElementCategory::Cell, QString(), ip});
    return it == m_visible.end() ? nullptr : qobject_cast<CollectionViewCell*>(it->second);
}

QList<CollectionViewCell*> CollectionView::visibleCells()
{
    QList<CollectionViewCell*> out;
    // In the key order of m_visible, and only cells whose views meet the visible area.
    for (const IndexPath& ip : indexPathsForVisibleItems())
        out << cellForItemAtIndexPath(ip);
    return out;
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    QList<IndexPath> out;
    const QRectF area = bounds();
    // Views prefetched beyond the edges do not count as visible.
    for (const auto& [key, view] : m_visible)
        if (key.category == CollectionElementCategory::Cell && QRectF(view->geometry()).intersects(area))
            out << key.ip;
    return out;
}

QList<CollectionReusableView*> CollectionView::visibleViews(CollectionElementCategory category, const QString& kind)
{
    QList<CollectionReusableView*> out;
    for (const auto& [key, view] : m_visible)
        if (key.category == category && (kind.isEmpty() || key.kind == kind))
            out << view;
    return out;
}

CollectionReusableView* CollectionView::supplementaryViewForElementKind(const QString& kind, const IndexPath& ip)
{
    const auto it = m_visible.find(Key{CollectionElementCategory::SupplementaryView, kind, ip});
    return it == m_visible.end() ? nullptr : it->second;
}

// ---- selection and touches -----------------------------------------------------

void CollectionView::selectItemAtIndexPath(const IndexPath& ip)
{
    // Single selection: every other selected item is deselected first, over a copy because
    // deselecting edits the list; an invalid path just clears the selection.
    for (const IndexPath& old : QList<IndexPath>(m_selected))
        if (old != ip)
            deselectItemAtIndexPath(old);
    if (!ip.isValid() || m_selected.contains(ip))
        return;
    m_selected << ip;
    if (CollectionViewCell* cell = cellForItemAtIndexPath(ip))
        cell->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip)
{
    m_selected.removeAll(ip);
    // An item without a live cell only leaves the list; a cell made for it later reads the
    // selection in layoutElements.
    if (CollectionViewCell* cell = cellForItemAtIndexPath(ip))
        cell->setSelected(false);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    return m_selected;
}

QPointF CollectionView::contentPoint(const QPointF& global) const
{
    return viewport()->mapFromGlobal(global) + contentOffset();
}

void CollectionView::setHighlightedItem(const IndexPath& ip)
{
    if (m_touchItem == ip)
        return;
    const IndexPath old = m_touchItem;
    m_touchItem = ip;
    CollectionViewDelegate* d = delegate();
    // The old item is unhighlighted before the new one is highlighted, so the delegate never sees
    // two at once.
    if (old.isValid()) {
        if (CollectionViewCell* cell = cellForItemAtIndexPath(old))
            cell->setHighlighted(false);
        if (d)
            d->didUnhighlightItemAtIndexPath(this, old);
    }
    if (ip.isValid()) {
        if (CollectionViewCell* cell = cellForItemAtIndexPath(ip))
            cell->setHighlighted(true);
        if (d)
            d->didHighlightItemAtIndexPath(this, ip);
    }
}

void CollectionView::touchesBegan(const QPointF& global)
{
    if (!m_allowsSelection)
        return;
    // Touches arrive in global coordinates and are mapped to content coordinates, scroll offset
    // included.
    const IndexPath ip = indexPathForItemAtPoint(contentPoint(global));
    if (!ip.isValid())
        return;
    CollectionViewDelegate* d = delegate();
    // A delegate without an answer (no value) allows the highlight.
    if (d && !d->shouldHighlightItemAtIndexPath(this, ip).value_or(true))
        return;
    setHighlightedItem(ip);
}

void CollectionView::touchesEnded(const QPointF& global)
{
    const IndexPath pressed = m_touchItem;
    setHighlightedItem(IndexPath::invalid());
    // A release selects only over the item it was pressed on; sliding off it cancels.
    if (!pressed.isValid() || indexPathForItemAtPoint(contentPoint(global)) != pressed)
        return;
    selectByUser(pressed);
}

void CollectionView::selectByUser(const IndexPath& ip)
{
    if (!m_allowsSelection)
        return;
    CollectionViewDelegate* d = delegate();
    if (d && !d->shouldSelectItemAtIndexPath(this, ip).value_or(true))
        return;
    selectItemAtIndexPath(ip);
    if (d)
        d->didSelectItemAtIndexPath(this, ip);
}

void CollectionView::activateItemAtIndexPath(const IndexPath& ip)
{
    if (!m_allowsSelection || !ip.isValid())
        return;
    CollectionViewDelegate* d = delegate();
    // Keyboard and programmatic activation skip the press, so both the highlight and the select
    // checks apply here.
    if (d && (!d->shouldHighlightItemAtIndexPath(this, ip).value_or(true)
              || !d->shouldSelectItemAtIndexPath(this, ip).value_or(true)))
        return;
    selectItemAtIndexPath(ip);
    if (d)
        d->didSelectItemAtIndexPath(this, ip);
}

void CollectionView::touchesCancelled()
{
    setHighlightedItem(IndexPath::invalid());
}

void CollectionView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    // Without selection the grid takes no keyboard focus from Tab.
    setFocusPolicy(allows ? Qt::TabFocus : Qt::NoFocus);
}

// ---- keyboard ------------------------------------------------------------------

QList<IndexPath> CollectionView::allItems()
{
    QList<IndexPath> items;
    // Section by section, row by row; numberOfSections loads the counts first.
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfItemsInSection(s); ++r)
            items << IndexPath(s, r);
    return items;
}

QList<CollectionView::KeyStop> CollectionView::keyStops()
{
    // Controls of the live headers and footers, read before or after their
    // section's items.
    QHash<int, QList<QWidget*>> before;
    QHash<int, QList<QWidget*>> after;
    for (const auto& [key, view] : m_visible) {
        // Only live, shown header and footer views add stops, so a header scrolled far away offers
        // none.
        if (key.category != CollectionElementCategory::SupplementaryView || view->isHidden())
            continue;
        // Any kind other than a footer is read before its section's items.
        QList<QWidget*>& into = key.kind == CollectionElementKindSectionFooter ? after[key.ip.section]
                                                                                : before[key.ip.section];
        for (QWidget* w : view->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
                into << w;
    }
    QList<KeyStop> stops;
    for (int s = 0; s < numberOfSections(); ++s) {
        for (QWidget* w : before.value(s))
            stops << KeyStop{IndexPath::invalid(), w};
        for (int r = 0; r < numberOfItemsInSection(s); ++r)
            stops << KeyStop{IndexPath(s, r), nullptr};
        for (QWidget* w : after.value(s))
            stops << KeyStop{IndexPath::invalid(), w};
    }
    return stops;
}

bool CollectionView::focusNextPrevChild(bool next)
{
    // A grid whose cells take the keyboard themselves leaves Tab to Qt.
    QWidget* focus = QApplication::focusWidget();
    // Qt's own Tab order applies when the grid does not take Tab or the focus lies outside it.
    if (!(focusPolicy() & Qt::TabFocus) || !focus || (focus != this && !isAncestorOf(focus)))
        return ScrollView::focusNextPrevChild(next);
    const QList<KeyStop> stops = keyStops();
    int at = -1;
    for (int i = 0; i < stops.size() && at < 0; ++i) {
        const KeyStop& stop = stops[i];
        // With the grid focused the current stop is the keyboard item; otherwise it is the control
        // holding the focus, or one of its ancestors.
        if (focus == this ? stop.item.isValid() && stop.item == m_keyItem
                          : stop.control && (stop.control == focus || stop.control->isAncestorOf(focus)))
            at = i;
    }
    // Example: at stop 2 of 5, Tab goes to 3 and Shift-Tab to 1; from stop 4, Tab goes on past the
    // grid.
    const int to = at + (next ? 1 : -1);
    if (at >= 0 && to >= 0 && to < stops.size()) {
        goToStop(stops[to], next);
        return true;
    }
    // Past the first or last stop: on to the controls around the grid, or
    // round to its other end when there are none.
    if (QWidget* around = FocusChain::next(this, next)) {
        around->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Nothing to stop at and nothing around: false, and the focus stays.
    if (stops.isEmpty())
        return false;
    goToStop(next ? stops.first() : stops.last(), next);
    return true;
}

void CollectionView::goToStop(const KeyStop& stop, bool forward)
{
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (stop.control) {
        stop.control->setFocus(reason);
        return;
    }
    // An item stop moves the ring there; if the grid already has the focus no focus event will
    // come, so the item is shown directly.
    m_keyItem = stop.item;
    m_ringShown = true;
    if (hasFocus()) {
        showKeyboardItem();
        return;
    }
    // The flag tells focusInEvent to keep this item instead of jumping to the first or last stop.
    m_placingKeyItem = true;
    setFocus(reason);
    m_placingKeyItem = false;
}

void CollectionView::focusInEvent(QFocusEvent* event)
{
    ScrollView::focusInEvent(event);
    if (m_placingKeyItem) {
        showKeyboardItem();
        return;
    }
    const bool tab = event->reason() == Qt::TabFocusReason;
    if (tab || event->reason() == Qt::BacktabFocusReason) {
        // Tab comes in at the first stop, Shift-Tab at the last.
        const QList<KeyStop> stops = keyStops();
        if (!stops.isEmpty()) {
            const KeyStop& stop = tab ? stops.first() : stops.last();
            if (stop.control) {
                // A control as the first or last stop takes the focus from the grid.
                stop.control->setFocus(event->reason());
                return;
            }
            m_keyItem = stop.item;
        }
        m_ringShown = true;
    } else {
        // The focus given back (a screen shown again): the item it was on.
        const QList<IndexPath> items = allItems();
        // A keyboard item that still exists is kept; otherwise the first selected item, else the
        // first visible one, else the very first item.
        if (!items.contains(m_keyItem)) {
            const QList<IndexPath> shown = indexPathsForVisibleItems();
            m_keyItem = !m_selected.isEmpty() && items.contains(m_selected.first()) ? m_selected.first()
                        : !shown.isEmpty() ? *std::min_element(shown.begin(), shown.end())
                        : items.value(0, IndexPath::invalid());
        }
        // A click that gives the focus shows no ring; other reasons show it.
        m_ringShown = event->reason() != Qt::MouseFocusReason;
    }
    showKeyboardItem();
}

void CollectionView::focusOutEvent(QFocusEvent* event)
{
    ScrollView::focusOutEvent(event);
    // The keyboard item is kept for when the focus comes back.
    if (m_keyRing)
        m_keyRing->hide();
}

IndexPath CollectionView::itemBeside(const IndexPath& from, int key)
{
    const QList<IndexPath> items = allItems();
    const int at = int(items.indexOf(from));
    // From an item that no longer exists, the keys start at the first item.
    if (at < 0)
        return items.value(0, IndexPath::invalid());
    // Left and right walk the flat item order across section boundaries; at either end there is no
    // item.
    if (key == Qt::Key_Left)
        return at > 0 ? items[at - 1] : IndexPath::invalid();
    if (key == Qt::Key_Right)
        return items.value(at + 1, IndexPath::invalid());
    // Up and down: the nearest row above or below, and in it the item most
    // nearly over or under this one.
    const bool down = key == Qt::Key_Down;
    const QRectF f = layoutAttributesForItemAtIndexPath(from).frame;
    IndexPath best = IndexPath::invalid();
    double bestGap = 0;
    double bestDx = 0;
    for (const IndexPath& ip : items) {
        const QRectF g = layoutAttributesForItemAtIndexPath(ip).frame;
        // Candidates lie wholly below (or above) this item, with 0.5 px tolerance for rounding.
        if (down ? g.top() < f.bottom() - 0.5 : g.bottom() > f.top() + 0.5)
            continue;
        const double gap = down ? g.top() - f.bottom() : f.top() - g.bottom();
        const double dx = qAbs(g.center().x() - f.center().x());
        // The smallest gap wins; gaps within 0.5 px count as one row, decided by the nearest
        // centre. Example: from a frame ending at y = 100, items starting at 110 beat those at
        // 220, and among those at 110 the one whose centre is closest in x.
        if (!best.isValid() || gap < bestGap - 0.5 || (gap <= bestGap + 0.5 && dx < bestDx)) {
            best = ip;
            bestGap = gap;
            bestDx = dx;
        }
    }
    return best;
}

void CollectionView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Plain arrows move the keyboard item; Control with an arrow asks the layout to move the item
    // itself.
    if (arrow && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
        const QList<IndexPath> items = allItems();
        if (!items.contains(m_keyItem))
            m_keyItem = items.value(0, IndexPath::invalid());
        const IndexPath to = itemBeside(m_keyItem, key);
        if (to.isValid()) {
            if (modifiers == Qt::NoModifier)
                m_keyItem = to;
            else if (m_layout && m_layout->moveItemForKeyboard(m_keyItem, to))
                m_keyItem = to;   // the ring goes with the item
        }
        // The ring shows even when there was nowhere to go, marking where the keyboard is.
        m_ringShown = true;
        showKeyboardItem();
        return;
    }
    // Only while the grid itself has the keys, not a control in its header.
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && hasFocus()) {
        // The key is taken even when no item is under the keyboard.
        if (allItems().contains(m_keyItem))
            selectByUser(m_keyItem);
        return;
    }
    ScrollView::keyPressEvent(event);
}

void CollectionView::showKeyboardItem()
{
    // A screen reader hears of the item the keyboard is on, as of a list's row.
    if (hasFocus())
        Accessibility::reportFocus(this, [this]() -> QAccessibleInterface* {
            CollectionViewCell* cell = m_keyItem.isValid() ? cellForItemAtIndexPath(m_keyItem) : nullptr;
            return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
        });
    // No focus, ring off or an item gone: the ring hides.
    const QRectF frame = hasFocus() && m_ringShown && allItems().contains(m_keyItem)
        ? layoutAttributesForItemAtIndexPath(m_keyItem).frame
        : QRectF();
    if (frame.isEmpty()) {
        if (m_keyRing)
            m_keyRing->hide();
        return;
    }
    // Into view first, as little as it takes.
    const QRectF shown = bounds();
    double y = contentOffset().y();
    // Above the visible area its top goes to the top edge, below it its bottom goes to the bottom
    // edge, inside it nothing scrolls.
    if (frame.top() < shown.top())
        y = frame.top();
    else if (frame.bottom() > shown.bottom())
        y = frame.bottom() - shown.height();
    // The offset stays within the scroll range; a maximum below the minimum collapses to the
    // minimum.
    y = qBound(minimumContentOffset().y(), y, qMax(minimumContentOffset().y(), maximumContentOffset().y()));
    // Both sides get +1 because qFuzzyCompare cannot match a value against 0.
    if (!qFuzzyCompare(y + 1, contentOffset().y() + 1))
        setContentOffset(QPointF(contentOffset().x(), y));
    // The ring is made on first use as a child of the content, so it scrolls with the items.
    if (!m_keyRing)
        m_keyRing = new FocusRing(contentView());
    m_keyRing->setGeometry(pixelFrame(frame));
    m_keyRing->show();
    m_keyRing->raise();
}

void CollectionView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    QPalette pal = viewport()->palette();
    // An invalid color paints nothing; the viewport fills its background only for a color with
    // some alpha.
    const QColor fill = color.isValid() ? color : QColor(Qt::transparent);
    pal.setColor(QPalette::Window, fill);
    pal.setColor(QPalette::Base, fill);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

} // namespace platform
