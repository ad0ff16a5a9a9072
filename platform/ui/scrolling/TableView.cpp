#include "platform/ui/scrolling/TableView.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/FocusRing.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/scrolling/WheelScroll.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Rows this far beyond the visible edges get live cells too, so a small
// scroll does not have to build a cell before it can paint.
constexpr double kPrefetchMargin = 60;
// A touch has to move at least this many pixels along one axis before moveTo decides between
// scrolling and swiping; smaller moves leave the tap and the long press in play.
constexpr double kDragSlop = 3;

// The table's own handling has taken the touch (a row held long, a drag or
// a swipe begun): the table's recognisers that are still deciding give it
// up, as they would to a recogniser that began. Turning one off and on again
// takes it out of the touch in progress.
void failUndecidedRecognizers(QWidget* view)
{
    for (GestureRecognizer* r : GestureRecognizer::recognizersOfView(view)) {
        if (r->isEnabled() && r->state() == GestureRecognizerState::Possible) {
            r->setEnabled(false);
            r->setEnabled(true);
        }
    }
}

// Background of the grouped style; the plain style uses white.
const QColor kGroupedBackground(239, 239, 244);

// A view that was never sized counts as zero high, as a new empty view
// does on the phone (a fresh QWidget would claim 480 or 30 points).
double ownHeight(const QWidget* view)
{
    return view && view->testAttribute(Qt::WA_Resized) ? view->height() : 0;
}

double sane(double v)
{
    // NaN, infinities, zero and negative values all become 0. A delegate that answers -5 or
    // infinity therefore gives an empty row, and the running sums and binary searches over them
    // stay ordered.
    return std::isfinite(v) && v > 0 ? v : 0;
}

}

// Default answers of the protocols.

int TableViewDataSource::numberOfSectionsInTableView(TableView*) { return 1; }

// The default delegate answers read the table's own properties, so a delegate that overrides only
// some heights keeps the table's values for the rest.
double TableViewDelegate::heightForRowAtIndexPath(TableView* t, const IndexPath&) { return t->rowHeight(); }
double TableViewDelegate::heightForHeaderInSection(TableView* t, int) { return t->sectionHeaderHeight(); }
double TableViewDelegate::heightForFooterInSection(TableView* t, int) { return t->sectionFooterHeight(); }
QWidget* TableViewDelegate::viewForHeaderInSection(TableView*, int) { return nullptr; }
QWidget* TableViewDelegate::viewForFooterInSection(TableView*, int) { return nullptr; }
void TableViewDelegate::willDisplayCell(TableView*, TableViewCell*, const IndexPath&) {}
void TableViewDelegate::didSelectRowAtIndexPath(TableView*, const IndexPath&) {}
TableViewRowAction TableViewDelegate::swipeActionForRowAtIndexPath(TableView*, const IndexPath&) { return {}; }
void TableViewDelegate::didLongPressRowAtIndexPath(TableView*, const IndexPath&) {}
void TableViewDelegate::scrollViewDidScroll(TableView*) {}
void TableViewDelegate::scrollViewWillBeginDragging(TableView*) {}
void TableViewDelegate::scrollViewDidEndDragging(TableView*, bool) {}

TableView::TableView(TableViewStyle style, QWidget* parent)
    : ScrollView(OpaqueBackground{}, parent), m_style(style)
{
    contentView()->setObjectName(QStringLiteral("tableContent"));
    setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : QColor(Qt::white));
    forwardScrollingToDelegate(this);
    // Tab focus only: the keyboard can reach the table, but a click does not take focus.
    setFocusPolicy(Qt::TabFocus);
}

TableView::~TableView() = default;

void TableView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    // A table that cannot select rows takes no focus at all, since Return and Space would do
    // nothing in it.
    setFocusPolicy(allows ? Qt::TabFocus : Qt::NoFocus);
}

// ---- keyboard ----------------------------------------------------------------

void TableView::focusInEvent(QFocusEvent* event)
{
    ScrollView::focusInEvent(event);
    ensureLoaded();
    // The keys start from what is on screen: a row kept from before that is
    // gone, or out of view since the list was scrolled, gives way to the
    // chosen row if it shows, else to the first row wholly in view.
    QList<IndexPath> inView;
    // Only rows lying wholly inside the viewport count here. Rows that are cut off count only when
    // no row fits wholly, through the fallback below.
    const double top = contentOffset().y();
    const double bottom = top + viewport()->height();
    for (const IndexPath& row : indexPathsForVisibleRows()) {
        const QRectF r = rectForRowAtIndexPath(row);
        if (r.top() >= top && r.bottom() <= bottom)
            inView << row;
    }
    if (inView.isEmpty())
        inView = indexPathsForVisibleRows();
    // The kept row may have gone in a reload; it survives only while its section and row are still
    // in range.
    const bool kept = m_keyRow.isValid() && m_keyRow.section < numberOfSections()
        && m_keyRow.row < numberOfRowsInSection(m_keyRow.section);
    // A row that is gone is replaced. A row that is off screen is replaced too, but only while
    // some row is in view. The order is: the selected row if it shows (or nothing shows), then the
    // first row wholly in view, then the very first row, which moveKeyboardRow(1) picks because
    // m_keyRow is now invalid.
    if (!kept || (!inView.isEmpty() && !inView.contains(m_keyRow))) {
        m_keyRow = IndexPath::invalid();
        if (m_selected.isValid() && (inView.isEmpty() || inView.contains(m_selected)))
            m_keyRow = m_selected;
        else if (!inView.isEmpty())
            m_keyRow = inView.first();
        else
            moveKeyboardRow(1);
    }
    // The ring shows when the keyboard brought the focus, as Qt's lists do.
    m_ringShown = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // showKeyboardRow may scroll so that the row is wholly visible; reportKeyboardRow then tells
    // accessibility about it.
    showKeyboardRow();
    reportKeyboardRow();
}

void TableView::reportKeyboardRow()
{
    // The closure finds the cell only when it is called; a key row whose cell is not live gives no
    // interface.
    Accessibility::reportFocus(this, [this]() -> QAccessibleInterface* {
        TableViewCell* cell = m_keyRow.isValid() ? cellForRowAtIndexPath(m_keyRow) : nullptr;
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    });
}

void TableView::focusOutEvent(QFocusEvent* event)
{
    ScrollView::focusOutEvent(event);
    // The key row is kept, so focus coming back returns to it if it is still in view.
    if (m_keyRing)
        m_keyRing->hide();
}

void TableView::moveKeyboardRow(int step)
{
    // Rows in order across sections; the first or last when none is chosen.
    QList<IndexPath> rows;
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRowsInSection(s); ++r)
            rows << IndexPath(s, r);
    if (rows.isEmpty())
        return;
    // Moves are clamped and do not wrap. With 5 rows, +1 from the last row (index 4) gives
    // qBound(0, 5, 4) = 4, so it stays put. With no current row, -1 starts at the last row and +1
    // at the first.
    const int at = int(rows.indexOf(m_keyRow));
    const int next = at < 0 ? (step > 0 ? 0 : int(rows.size()) - 1) : qBound(0, at + step, int(rows.size()) - 1);
    m_keyRow = rows[next];
}

void TableView::showKeyboardRow()
{
    // With no row or no focus the ring only hides; the key row itself is kept.
    if (!m_keyRow.isValid() || !hasFocus()) {
        if (m_keyRing)
            m_keyRing->hide();
        return;
    }
    // Focus that came by mouse shows nothing until an arrow key sets m_ringShown.
    if (!m_ringShown)
        return;
    // The ring is made on first use as a child of the content view, so it scrolls with the rows.
    // Its geometry is in content coordinates, so the scroll below does not move r.
    if (!m_keyRing)
        m_keyRing = new FocusRing(contentView());
    const QRectF r = rectForRowAtIndexPath(m_keyRow);
    const double top = contentOffset().y();
    const double bottom = top + viewport()->height();
    // The list scrolls only when the row is cut off: a row above the viewport is aligned to its
    // top, a row below to its bottom, and a row already wholly in view does not move the list.
    if (r.top() < top)
        scrollToRowAtIndexPath(m_keyRow, TableViewScrollPosition::Top, false);
    else if (r.bottom() > bottom)
        scrollToRowAtIndexPath(m_keyRow, TableViewScrollPosition::Bottom, false);
    m_keyRing->setGeometry(r.toRect());
    m_keyRing->show();
    // Raised so that it draws over the cells, which are its siblings in the content view.
    m_keyRing->raise();
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    // Any modifier other than the keypad passes the key on, so Shift or Ctrl with an arrow is not
    // taken as a row move, while keypad arrows still are.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        ScrollView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A list that was given the focus shows the ring once the keys move in it.
        moveKeyboardRow(event->key() == Qt::Key_Up ? -1 : 1);
        m_ringShown = true;
        showKeyboardRow();
        reportKeyboardRow();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_keyRow.isValid()) {
            // A copy, since tapAt takes a reference and the delegate it calls may change m_keyRow;
            // a row deletion remaps it through remapLiveCells.
            const IndexPath row = m_keyRow;
            tapAt(row);
        }
        return;
    default:
        ScrollView::keyPressEvent(event);
        // Other keys go to the scroll view. A ring that is showing is then placed again through
        // showKeyboardRow.
        if (m_keyRing && m_keyRing->isVisible())
            showKeyboardRow();
    }
}

// ---- data source and delegate ------------------------------------------

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // When the source is a QObject, ds() treats it as gone once m_dsObject reads null. A source
    // that is not a QObject is used as given.
    m_dsObject = dynamic_cast<QObject*>(dataSource);
    m_dsIsObject = m_dsObject != nullptr;
    // Only a visible table reloads at once. A hidden one reloads in showEvent or on its first
    // query through ensureLoaded.
    m_needsReload = true;
    if (isVisible())
        reloadData();
}

TableViewDataSource* TableView::dataSource() const { return ds(); }

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    m_dgObject = dynamic_cast<QObject*>(delegate);
    m_dgIsObject = m_dgObject != nullptr;
    m_needsReload = true;
    if (isVisible())
        reloadData();
}

TableViewDelegate* TableView::delegate() const { return dg(); }

TableViewDataSource* TableView::ds() const
{
    if (m_dsIsObject && !m_dsObject)
        return nullptr;
    return m_dataSource;
}

TableViewDelegate* TableView::dg() const
{
    if (m_dgIsObject && !m_dgObject)
        return nullptr;
    return m_delegate;
}

// ---- model ---------------------------------------------------------------

double TableView::askRowHeight(const IndexPath& ip)
{
    TableViewDelegate* d = dg();
    // With no delegate, the table's rowHeight property is used; either answer passes through sane.
    return sane(d ? d->heightForRowAtIndexPath(this, ip) : m_rowHeight);
}

void TableView::rebuildPrefix(Section& s)
{
    // prefix[i] is the top of row i within the section's rows and prefix[n] is their total.
    // Heights {44, 60, 44} give {0, 44, 104, 148}, so row 2 starts at 104. An empty section gets
    // {0}, so prefix.back() is always valid.
    s.prefix.resize(s.heights.size() + 1);
    s.prefix[0] = 0;
    for (size_t i = 0; i < s.heights.size(); ++i)
        s.prefix[i + 1] = s.prefix[i] + s.heights[i];
}

void TableView::recomputeTops()
{
    // The header and footer heights are read from the views each time; a view that was never sized
    // counts as 0.
    m_tableHeaderHeight = ownHeight(m_tableHeader);
    m_tableFooterHeight = ownHeight(m_tableFooter);
    // Sections are stacked under the table header. A header of 100 and sections 200 and 150 high
    // give tops 100 and 300, and a content height of 450 plus the footer.
    double y = m_tableHeaderHeight;
    for (Section& s : m_sections) {
        s.top = y;
        y += s.height();
    }
    m_contentHeight = y + m_tableFooterHeight;
    // The content is as wide as the viewport; only the height comes from the rows.
    setContentSize(QSizeF(viewport()->width(), m_contentHeight));
}

void TableView::ensureLoaded()
{
    // Every query calls this. A full reload wins over a pending queued layout, because the reload
    // lays everything out anyway.
    if (m_needsReload)
        reloadData();
    else if (m_layoutPending)
        layoutCells(true);
}

void TableView::setNeedsLayout()
{
    // Row changes are laid out on the next turn of the event loop (or when
    // asked), so a screen that inserts rows and then moves the offset keeps
    // the cells that stay on screen.
    if (m_layoutPending)
        return;
    // Repeated calls before the queued turn collapse into one layout because of the early return
    // above.
    m_layoutPending = true;
    // The QPointer lets the queued call do nothing if the table is destroyed first. The flag check
    // skips it when an earlier layoutCells (from ensureLoaded, for example) has already cleared
    // the flag.
    QPointer<TableView> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self && self->m_layoutPending)
            self->layoutCells(true);
    }, Qt::QueuedConnection);
}

void TableView::reloadData()
{
    // Cleared first, so a query the data source makes during the reload goes through ensureLoaded
    // without starting another reload.
    m_needsReload = false;
    closeSwipe();
    // Every live cell goes back to its queue before the model is rebuilt, so the data source can
    // dequeue them for the new rows.
    for (auto& [ip, cell] : m_live)
        recycle(cell);
    m_live.clear();
    // Section views are hidden and set aside as stale. The next placeSectionViews deletes those
    // the delegate does not hand back.
    dropSectionViews();

    TableViewDataSource* source = ds();
    TableViewDelegate* d = dg();
    // Negative counts from the data source become zero sections or rows.
    const int sections = source ? qMax(0, source->numberOfSectionsInTableView(this)) : 0;
    m_sections.assign(sections, Section{});
    for (int s = 0; s < sections; ++s) {
        Section& sec = m_sections[s];
        const int rows = qMax(0, source->numberOfRowsInSection(this, s));
        sec.headerHeight = sane(d ? d->heightForHeaderInSection(this, s) : m_sectionHeaderHeight);
        sec.footerHeight = sane(d ? d->heightForFooterInSection(this, s) : m_sectionFooterHeight);
        sec.heights.resize(rows);
        for (int r = 0; r < rows; ++r)
            sec.heights[r] = askRowHeight(IndexPath(s, r));
        rebuildPrefix(sec);
    }
    // Header and footer views are asked for again, once per section, the first time each section
    // comes into range.
    m_headerAsked.assign(sections, 0);
    m_footerAsked.assign(sections, 0);
    // The selection is dropped only if its section or row no longer exists. An index that is still
    // in range stays selected even if it now names a different item.
    if (m_selected.isValid()
        && (m_selected.section >= sections || m_selected.row >= int(m_sections[m_selected.section].heights.size())))
        m_selected = IndexPath::invalid();
    recomputeTops();
    placeEdgeViews();
    layoutCells(true);
}

int TableView::numberOfSections()
{
    ensureLoaded();
    return int(m_sections.size());
}

int TableView::numberOfRowsInSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[section].heights.size());
}

void TableView::remapLiveCells(const std::function<IndexPath(const IndexPath&)>& map)
{
    // The map returns an invalid index path for a deleted row, and that cell is recycled. The
    // selection and key row go through the same map and can become invalid the same way.
    std::map<IndexPath, TableViewCell*> next;
    for (auto& [ip, cell] : m_live) {
        const IndexPath to = map(ip);
        if (to.isValid())
            next[to] = cell;
        else
            recycle(cell);
    }
    m_live.swap(next);
    if (m_selected.isValid())
        m_selected = map(m_selected);
    // The keys stay on the row they were on, wherever it moved.
    if (m_keyRow.isValid())
        m_keyRow = map(m_keyRow);
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation)
{
    if (m_needsReload) {
        reloadData();
        return;
    }
    // Sorted so that positions apply in ascending order. Inserting at 1 and 3 into [a,b,c,d] gives
    // [a,_,b,c,d] and then [a,_,b,_,c,d], so the new rows end at 1 and 3 as given. Rows past the
    // end are clamped to an append.
    QList<IndexPath> sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    // Inserted positions are final positions: apply them in ascending order.
    QHash<int, QList<int>> bySection;
    for (const IndexPath& ip : sorted) {
        if (ip.section < 0 || ip.section >= int(m_sections.size()))
            continue;
        Section& sec = m_sections[ip.section];
        const int at = qBound(0, ip.row, int(sec.heights.size()));
        sec.heights.insert(sec.heights.begin() + at, 0.0);
        bySection[ip.section] << at;
    }
    // Each old row moves down one for every insert position at or above it, taken in ascending
    // order. With positions 1 and 3, old row 2 (c) becomes 3 and then 4, which is where c sits in
    // [a,_,b,_,c,d].
    remapLiveCells([&](const IndexPath& ip) {
        const auto it = bySection.constFind(ip.section);
        if (it == bySection.constEnd())
            return ip;
        int row = ip.row;
        for (int at : *it)
            if (at <= row)
                ++row;
        return IndexPath(ip.section, row);
    });
    // Heights are asked only after the index paths are final, so the delegate sees the new rows'
    // real positions; until then they hold 0.
    for (auto it = bySection.cbegin(); it != bySection.cend(); ++it) {
        Section& sec = m_sections[it.key()];
        for (int at : it.value())
            sec.heights[at] = askRowHeight(IndexPath(it.key(), at));
        rebuildPrefix(sec);
    }
    recomputeTops();
    placeEdgeViews();
    // The layout is queued rather than run, so an offset change made right after the insert is
    // applied before the cells are placed.
    setNeedsLayout();
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation)
{
    if (m_needsReload) {
        reloadData();
        return;
    }
    QHash<int, QList<int>> bySection;   // rows as they were before the change
    for (const IndexPath& ip : indexPaths) {
        if (ip.section < 0 || ip.section >= int(m_sections.size()))
            continue;
        if (ip.row < 0 || ip.row >= int(m_sections[ip.section].heights.size()))
            continue;
        // Duplicate and out-of-range index paths are dropped, so each old row is removed at most
        // once.
        if (!bySection[ip.section].contains(ip.row))
            bySection[ip.section] << ip.row;
    }
    // The swiped row may be deleted or moved, so its action is put away first.
    closeSwipe();
    remapLiveCells([&](const IndexPath& ip) {
        const auto it = bySection.constFind(ip.section);
        if (it == bySection.constEnd())
            return ip;
        if (it->contains(ip.row))
            return IndexPath::invalid();
        // Old rows count down past each deleted row above them. Deleting 1 and 3 turns old row 4
        // into 2, and old row 3 becomes invalid and its cell is recycled.
        int row = ip.row;
        for (int gone : *it)
            if (gone < ip.row)
                --row;
        return IndexPath(ip.section, row);
    });
    for (auto it = bySection.begin(); it != bySection.end(); ++it) {
        Section& sec = m_sections[it.key()];
        QList<int> rows = it.value();
        // Erasing from the highest row down keeps the lower indices valid while the loop runs.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows)
            sec.heights.erase(sec.heights.begin() + r);
        rebuildPrefix(sec);
    }
    recomputeTops();
    placeEdgeViews();
    setNeedsLayout();
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation)
{
    if (m_needsReload) {
        reloadData();
        return;
    }
    QSet<int> touched;
    for (const IndexPath& ip : indexPaths) {
        if (ip.section < 0 || ip.section >= int(m_sections.size()))
            continue;
        Section& sec = m_sections[ip.section];
        if (ip.row < 0 || ip.row >= int(sec.heights.size()))
            continue;
        sec.heights[ip.row] = askRowHeight(ip);
        touched << ip.section;
        // The row's live cell is recycled, so the next layout asks the data source for a fresh
        // cell at that row.
        auto it = m_live.find(ip);
        if (it != m_live.end()) {
            recycle(it->second);
            m_live.erase(it);
        }
    }
    for (int s : touched)
        rebuildPrefix(m_sections[s]);
    recomputeTops();
    placeEdgeViews();
    setNeedsLayout();
}

// ---- reuse -----------------------------------------------------------------

void TableView::registerCellClass(const QString& identifier, CellFactory factory)
{
    // A second registration under the same identifier replaces the first factory.
    m_factories.insert(identifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier)
{
    // The most recently recycled cell comes back first.
    auto it = m_queues.find(identifier);
    if (it != m_queues.end() && !it->isEmpty()) {
        TableViewCell* cell = it->takeLast();
        // A picture still on its way for the row this cell showed before
        // must not land in the row it shows next.
        ImageLoader::cancelLoadsInView(cell);
        cell->prepareForReuse();
        return cell;
    }
    const auto f = m_factories.constFind(identifier);
    // An empty factory counts as unregistered, and the result is null.
    if (f != m_factories.constEnd() && *f) {
        TableViewCell* cell = (*f)();
        // m_cellsCreated counts cells built new, whether by a factory or by the fallback below;
        // reused cells do not count.
        ++m_cellsCreated;
        return adopt(cell);
    }
    return nullptr;
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier, const IndexPath&)
{
    TableViewCell* cell = dequeueReusableCell(identifier);
    // The fallback cell carries the asked identifier, so once recycled it is queued under that
    // name, unless the name is empty.
    if (!cell) {
        // Unregistered identifier: a plain cell rather than none, so that a
        // data source never hands the table a null row.
        cell = adopt(new TableViewCell(TableViewCellStyle::Default, identifier));
        ++m_cellsCreated;
    }
    return cell;
}

TableViewCell* TableView::adopt(TableViewCell* cell)
{
    // A newly parented cell stays hidden until placeCell gives it its row's geometry and shows it.
    if (cell && cell->parentWidget() != contentView()) {
        cell->hide();
        cell->setParent(contentView());
    }
    return cell;
}

void TableView::recycle(TableViewCell* cell)
{
    if (!cell)
        return;
    // The swipe is closed first, so a reused cell does not come back with its offset and the
    // action button showing.
    if (cell == m_swipeCell)
        closeSwipe();
    cell->hide();
    cell->setHighlighted(false);
    // A cell with no identifier is not queued for reuse. It is kept aside, and layoutCells takes
    // it out of that set when the data source returns it again.
    if (cell->reuseIdentifier().isEmpty()) {
        m_keptCells.insert(cell);
        return;
    }
    QList<TableViewCell*>& q = m_queues[cell->reuseIdentifier()];
    // The check stops a cell being queued twice, which would hand it out for two rows.
    if (!q.contains(cell))
        q.append(cell);
}

int TableView::liveCellCount() const
{
    // Shown cells plus queued ones; cells kept aside for having no identifier are not counted.
    int n = int(m_live.size());
    for (const auto& q : m_queues)
        n += int(q.size());
    return n;
}

// ---- geometry ------------------------------------------------------------

QSizeF TableView::contentSize()
{
    ensureLoaded();
    return ScrollView::contentSize();
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& ip)
{
    ensureLoaded();
    if (ip.section < 0 || ip.section >= int(m_sections.size()))
        return {};
    const Section& s = m_sections[ip.section];
    if (ip.row < 0 || ip.row >= int(s.heights.size()))
        return {};
    // A section at 300 with a 28-high header and prefix {0, 44, 104} puts row 1 at y 372 with
    // height 60.
    return QRectF(0, s.top + s.headerHeight + s.prefix[ip.row], viewport()->width(), s.heights[ip.row]);
}

QRectF TableView::rectForHeaderInSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const Section& s = m_sections[section];
    return QRectF(0, s.top, viewport()->width(), s.headerHeight);
}

QRectF TableView::rectForFooterInSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const Section& s = m_sections[section];
    // The footer sits under the last row; prefix.back() is the height of all the section's rows.
    return QRectF(0, s.top + s.headerHeight + s.prefix.back(), viewport()->width(), s.footerHeight);
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF& p)
{
    ensureLoaded();
    const double y = p.y();
    // Last section whose top is at or above y.
    auto sit = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                                [](double v, const Section& s) { return v < s.top; });
    // A point above the first section, in the table header, hits no row.
    if (sit == m_sections.begin())
        return IndexPath::invalid();
    --sit;
    const Section& s = *sit;
    // A point in the section's header or footer hits no row.
    const double local = y - s.top - s.headerHeight;
    if (local < 0 || local >= s.prefix.back())
        return IndexPath::invalid();
    // With prefix {0, 44, 104, 148}, a local y of 50 or of exactly 44 finds 104 first above it,
    // which gives row 1. A zero-height row is never hit: with prefix {0, 0, 44}, a local y of 0
    // gives row 1.
    auto rit = std::upper_bound(s.prefix.begin(), s.prefix.end(), local);
    const int row = int(rit - s.prefix.begin()) - 1;
    if (row < 0 || row >= int(s.heights.size()))
        return IndexPath::invalid();
    return IndexPath(int(sit - m_sections.begin()), row);
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& ip)
{
    ensureLoaded();
    const auto it = m_live.find(ip);
    return it == m_live.end() ? nullptr : it->second;
}

// A linear search of the live cells; a cell that is not showing a row gives an invalid index path.
IndexPath TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (const auto& [ip, c] : m_live)
        if (c == cell)
            return ip;
    return IndexPath::invalid();
}

QList<IndexPath> TableView::indexPathsForVisibleRows()
{
    ensureLoaded();
    QList<IndexPath> out;
    const double top = contentOffset().y();
    const double bottom = top + viewport()->height();
    // Only live cells are checked. Rows cut by an edge count, while prefetched rows wholly outside
    // the viewport do not.
    for (const auto& [ip, cell] : m_live) {
        const QRectF r = rectForRowAtIndexPath(ip);
        if (r.bottom() > top && r.top() < bottom)
            out << ip;
    }
    return out;
}

QList<TableViewCell*> TableView::visibleCells()
{
    QList<TableViewCell*> out;
    for (const IndexPath& ip : indexPathsForVisibleRows())
        out << m_live[ip];
    return out;
}

// ---- layout --------------------------------------------------------------

// The views above and below the rows (the content view itself is the scroll view's).
void TableView::placeEdgeViews()
{
    if (m_topOverscroll) {
        const int th = m_topOverscroll->height();
        // The view lives in the viewport, not the content, so it is placed by hand just above the
        // content's scrolled top. At offset 0 it sits wholly above the viewport; at offset -50 its
        // bottom 50 pixels show.
        m_topOverscroll->setGeometry(0, -qRound(contentOffset().y()) - th, viewport()->width(), th);
    }
    placeTableHeaderFooter();
}

void TableView::placeTableHeaderFooter()
{
    const int w = viewport()->width();
    if (m_tableHeader) {
        m_tableHeader->setGeometry(0, 0, w, qRound(m_tableHeaderHeight));
        m_tableHeader->show();
    }
    if (m_tableFooter) {
        // The footer is the last content-height pixels of the content.
        m_tableFooter->setGeometry(0, qRound(m_contentHeight - m_tableFooterHeight), w,
                                   qRound(m_tableFooterHeight));
        m_tableFooter->show();
    }
}

TableViewCell::Separator TableView::separatorFor(const IndexPath& ip) const
{
    TableViewCell::Separator sep;
    if (m_separatorStyle == TableViewCellSeparatorStyle::None)
        return sep;
    const Section& s = m_sections[ip.section];
    const bool last = ip.row == int(s.heights.size()) - 1;
    sep.color = m_separatorColor;
    sep.leftInset = m_separatorInset.left();
    sep.rightInset = m_separatorInset.right();
    // Grouped sections get a top line on their first row, a bottom line on every row, and a
    // full-width bottom line on their last row. Plain rows get only an inset bottom line.
    if (m_style == TableViewStyle::Grouped) {
        // Grouped sections are closed by full-width lines above and below.
        sep.top = ip.row == 0;
        sep.bottom = true;
        sep.fullWidthBottom = last;
    } else {
        sep.bottom = true;
    }
    return sep;
}

void TableView::placeCell(TableViewCell* cell, const IndexPath& ip)
{
    const QRectF r = rectForRowAtIndexPath(ip);
    // Top and bottom are rounded separately and the height is their difference, so neighbouring
    // rows share an edge. Rows spanning 0 to 44.4 and 44.4 to 88.8 become 0 to 44 and 44 to 89.
    const QRect g(0, qRound(r.top()), viewport()->width(), qRound(r.bottom()) - qRound(r.top()));
    const bool sameSize = cell->size() == g.size();
    cell->setGeometry(g);
    cell->setSeparator(separatorFor(ip));
    if (cell->isHidden())
        cell->show();
    // Cells read their configured values at layout: lay out even when the
    // size stayed (a reused cell usually keeps its size).
    if (sameSize)
        cell->layoutSubviews();
}

void TableView::layoutCells(bool repositionAll)
{
    // A pending layout forces every cell to be placed again, because inserts and deletes moved
    // rows under cells that stayed live.
    repositionAll = repositionAll || m_layoutPending;
    m_layoutPending = false;
    TableViewDataSource* source = ds();
    // With offset 500 and a viewport 600 high, the wanted range is [440, 1160).
    const double top = contentOffset().y() - kPrefetchMargin;
    const double bottom = contentOffset().y() + viewport()->height() + kPrefetchMargin;

    // Wanted rows: sections overlapping [top, bottom), rows by binary search.
    std::vector<IndexPath> wanted;
    int firstSection = -1, lastSection = -1;
    auto sit = std::upper_bound(m_sections.begin(), m_sections.end(), top,
                                [](double v, const Section& s) { return v < s.top; });
    // Steps back to the section that may hold top; if that section ends above top, the loop skips
    // it.
    if (sit != m_sections.begin())
        --sit;
    for (; sit != m_sections.end() && sit->top < bottom; ++sit) {
        const Section& s = *sit;
        if (s.top + s.height() <= top)
            continue;
        const int si = int(sit - m_sections.begin());
        if (firstSection < 0)
            firstSection = si;
        lastSection = si;
        const double rowsTop = s.top + s.headerHeight;
        const double from = top - rowsTop;
        const double to = bottom - rowsTop;
        // Finds the first row whose span reaches from; a negative from clamps to row 0.
        int r = int(std::upper_bound(s.prefix.begin(), s.prefix.end(), from) - s.prefix.begin()) - 1;
        r = qMax(0, r);
        // The loop stops at the first row starting at or below to. wanted is built in ascending
        // section and row order, which the binary_search below needs.
        for (; r < int(s.heights.size()) && s.prefix[r] < to; ++r) {
            if (s.prefix[r + 1] <= from)
                continue;
            wanted.push_back(IndexPath(si, r));
        }
    }

    // Off-screen cells go back to their queue first, so the rows coming in can reuse them.
    for (auto it = m_live.begin(); it != m_live.end();) {
        // Leaving rows are recycled before any new row is filled, so the data source can dequeue
        // exactly those cells.
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            recycle(it->second);
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath& ip : wanted) {
        auto it = m_live.find(ip);
        if (it != m_live.end()) {
            if (repositionAll)
                placeCell(it->second, ip);
            continue;
        }
        if (!source)
            continue;
        TableViewCell* cell = source->cellForRowAtIndexPath(this, ip);
        // A null answer becomes a plain cell with an empty identifier, so every wanted row gets a
        // cell.
        if (!cell)
            cell = dequeueReusableCell(QString(), ip);
        adopt(cell);
        // A cell the data source returned without dequeuing leaves the kept set and its queue, so
        // it is not handed out again for another row.
        m_keptCells.remove(cell);
        if (!cell->reuseIdentifier().isEmpty())
            m_queues[cell->reuseIdentifier()].removeOne(cell);
        // One cell shows one row: a data source that returns a live cell again moves it.
        for (auto other = m_live.begin(); other != m_live.end(); ++other)
            if (other->second == cell) {
                m_live.erase(other);
                break;
            }
        m_live[ip] = cell;
        // The selected look is set without animation from m_selected, since a reused cell may
        // still carry its previous row's state.
        cell->setSelected(ip == m_selected, false);
        if (TableViewDelegate* d = dg())
            d->willDisplayCell(this, cell, ip);
        placeCell(cell, ip);
    }
    placeSectionViews(firstSection, lastSection);
}

void TableView::placeSectionViews(int first, int last)
{
    TableViewDelegate* d = dg();
    const int w = viewport()->width();
    // The delegate is asked once per section per reload, and only for a header or footer taller
    // than zero. A view it returns is kept and placed again on later layouts.
    auto place = [&](QHash<int, QPointer<QWidget>>& views, std::vector<char>& asked, int s, bool header) {
        const Section& sec = m_sections[s];
        const double h = header ? sec.headerHeight : sec.footerHeight;
        if (!asked[s]) {
            asked[s] = 1;
            QWidget* v = nullptr;
            if (d && h > 0)
                v = header ? d->viewForHeaderInSection(this, s) : d->viewForFooterInSection(this, s);
            if (v) {
                // A view handed back after a reload is taken off the stale list, so it is not
                // deleted below.
                m_staleSectionViews.removeAll(v);
                if (v->parentWidget() != contentView())
                    v->setParent(contentView());
                views.insert(s, v);
            }
        }
        QWidget* v = views.value(s);
        if (!v)
            return;
        // A header sits at the section top; a footer sits under its rows, rounded like cells.
        const double y = header ? sec.top : sec.top + sec.headerHeight + sec.prefix.back();
        v->setGeometry(0, qRound(y), w, qRound(y + h) - qRound(y));
        v->show();
        // Lowered so that rows and the focus ring draw over section views.
        v->lower();
    };
    // Views of sections that left the range are hidden but kept for when they return.
    for (auto it = m_headerViews.begin(); it != m_headerViews.end(); ++it)
        if (it.value() && (it.key() < first || it.key() > last))
            it.value()->hide();
    for (auto it = m_footerViews.begin(); it != m_footerViews.end(); ++it)
        if (it.value() && (it.key() < first || it.key() > last))
            it.value()->hide();
    // A first of -1 means no section overlaps the range.
    if (first >= 0) {
        for (int s = first; s <= last; ++s) {
            place(m_headerViews, m_headerAsked, s, true);
            place(m_footerViews, m_footerAsked, s, false);
        }
    }
    // Views from before the last reload that were not given again.
    for (const QPointer<QWidget>& v : std::as_const(m_staleSectionViews))
        if (v)
            v->deleteLater();
    // Stale views are deleted once per layout; later reloads set aside new ones.
    m_staleSectionViews.clear();
}

void TableView::dropSectionViews()
{
    for (const QPointer<QWidget>& v : std::as_const(m_headerViews))
        if (v) {
            v->hide();
            m_staleSectionViews << v;
        }
    for (const QPointer<QWidget>& v : std::as_const(m_footerViews))
        if (v) {
            v->hide();
            m_staleSectionViews << v;
        }
    m_headerViews.clear();
    m_footerViews.clear();
}

void TableView::layoutIfNeeded()
{
    ensureLoaded();
    placeEdgeViews();
    layoutCells(true);
}

void TableView::resizeEvent(QResizeEvent* event)
{
    setContentSize(QSizeF(viewport()->width(), m_contentHeight));
    // m_resizing is true only while the base handler runs, and layoutSubviews reads it to tell a
    // resize from a scroll.
    m_resizing = true;
    ScrollView::resizeEvent(event);
    m_resizing = false;
}

void TableView::layoutSubviews()
{
    // A resize reloads only when a data source exists; otherwise the reload waits for showEvent or
    // a query.
    if (m_needsReload) {
        // The reload lays everything out; until then there is nothing to place.
        if (m_resizing && ds())
            reloadData();
        return;
    }
    placeEdgeViews();
    // A new size places every row again (at the new width).
    layoutCells(m_resizing);
}

void TableView::showEvent(QShowEvent* event)
{
    ScrollView::showEvent(event);
    if (m_needsReload && ds())
        reloadData();
}

bool TableView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_tableHeader || watched == m_tableFooter)) {
        const double h = ownHeight(static_cast<QWidget*>(watched));
        const double known = watched == m_tableHeader ? m_tableHeaderHeight : m_tableFooterHeight;
        // Adding 1 to both sides keeps qFuzzyCompare usable near zero, where it would otherwise
        // never report equal. Only a real height change re-lays out the table; a width-only resize
        // passes through.
        if (!qFuzzyCompare(h + 1, known + 1)) {
            recomputeTops();
            placeEdgeViews();
            layoutCells(true);
        }
    }
    return ScrollView::eventFilter(watched, event);
}

// ---- header, footer and extra views --------------------------------------

void TableView::setTableHeaderView(QWidget* view)
{
    replaceEdgeView(m_tableHeader, view);
}

void TableView::setTableFooterView(QWidget* view)
{
    replaceEdgeView(m_tableFooter, view);
}

// The table keeps a replaced header or footer view (hidden), as its owner may
// put it back later.
void TableView::replaceEdgeView(QPointer<QWidget>& slot, QWidget* view)
{
    if (slot == view)
        return;
    if (slot) {
        // The old view stays in the content view, hidden, and its resizes no longer move the rows.
        slot->removeEventFilter(this);
        slot->hide();
    }
    slot = view;
    if (view) {
        if (view->parentWidget() != contentView())
            view->setParent(contentView());
        view->installEventFilter(this);
        view->show();
    }
    recomputeTops();
    placeEdgeViews();
    layoutCells(true);
}

void TableView::addSubview(QWidget* view)
{
    if (!view)
        return;
    // The extra view goes above the rows, and the table's layout does not place it.
    view->setParent(contentView());
    view->show();
    view->raise();
}

void TableView::setTopOverscrollView(QWidget* view)
{
    m_topOverscroll = view;
    if (view) {
        // It sits in the viewport rather than the content, and placeEdgeViews keeps it above the
        // rows as they scroll.
        view->setParent(viewport());
        view->show();
        view->lower();
    }
    placeEdgeViews();
}

// ---- look ----------------------------------------------------------------

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // The setter takes effect on live cells at once; other cells pick it up in placeCell.
    for (auto& [ip, cell] : m_live)
        cell->setSeparator(separatorFor(ip));
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    for (auto& [ip, cell] : m_live)
        cell->setSeparator(separatorFor(ip));
}

void TableView::setSeparatorInset(const QMarginsF& inset)
{
    m_separatorInset = inset;
    for (auto& [ip, cell] : m_live)
        cell->setSeparator(separatorFor(ip));
}

void TableView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    QPalette pal = viewport()->palette();
    // An invalid or fully transparent color turns the fill off, so the viewport shows what is
    // behind it.
    const QColor fill = color.isValid() ? color : QColor(Qt::transparent);
    pal.setColor(QPalette::Window, fill);
    pal.setColor(QPalette::Base, fill);     // the viewport paints with Base
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

// ---- scrolling -----------------------------------------------------------

void TableView::applyOffset(const QPointF& offset)
{
    // The base is not asked to move to the offset it already has, but a pending row change is
    // still laid out here.
    if (offset == contentOffset()) {
        if (m_layoutPending)
            layoutCells(true);
        return;
    }
    ScrollView::applyOffset(offset);
}

void TableView::setContentOffset(const QPointF& offset, bool animated)
{
    // Not ensureLoaded(): pending row changes are laid out at the new offset.
    if (m_needsReload)
        reloadData();
    // Rows put above the ones under a dragging pointer keep those under it:
    // the drag goes on from the new offset.
    if (m_pressed && isDragging() && !animated)
        m_pressOffset += offset - dragOffset();
    // The reload comes first, so the offset is applied to rows that are already loaded.
    ScrollView::setContentOffset(offset, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position,
                                       bool animated)
{
    ensureLoaded();
    const QRectF r = rectForRowAtIndexPath(ip);
    // It returns only when the section is out of range too. A bad row in an existing section goes
    // on with the empty rect at the origin.
    if (r.isNull() && !(ip.isValid() && ip.section < int(m_sections.size())))
        return;
    const QMarginsF inset = contentInset();
    const QPointF offset = contentOffset();
    const double vh = viewport()->height();
    const double visible = vh - inset.top() - inset.bottom();
    double y = offset.y();
    switch (position) {
    case TableViewScrollPosition::Top:
        y = r.top() - inset.top();
        break;
    case TableViewScrollPosition::Middle:
        // With the row's centre at 500, top inset 20 and a viewport 600 high with no bottom inset,
        // y is 500 - 20 - 290 = 190.
        y = r.center().y() - inset.top() - visible / 2;
        break;
    case TableViewScrollPosition::Bottom:
        // A row whose bottom is 544 in a 600-high viewport gives -56, which the clamp below raises
        // to the minimum offset.
        y = r.bottom() - vh + inset.bottom();
        break;
    case TableViewScrollPosition::None: {
        // Only as far as needed to show the whole row.
        if (r.top() < offset.y() + inset.top())
            y = r.top() - inset.top();
        else if (r.bottom() > offset.y() + vh - inset.bottom())
            y = r.bottom() - vh + inset.bottom();
        break;
    }
    }
    // The offset is clamped, so rows near either end do not scroll past the content.
    y = qBound(minOffsetY(), y, maxOffsetY());
    setContentOffset(QPointF(offset.x(), y), animated);
}

// ---- selection -----------------------------------------------------------

void TableView::selectRowAtIndexPath(const IndexPath& ip, bool animated, TableViewScrollPosition position)
{
    ensureLoaded();
    // One row at most is selected; the previous one is deselected without animation.
    if (m_selected.isValid() && m_selected != ip)
        deselectRowAtIndexPath(m_selected, false);
    m_selected = ip;
    // Only a live cell is updated; a row that comes into view later takes its state from
    // m_selected in layoutCells.
    if (TableViewCell* cell = cellForRowAtIndexPath(ip))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated)
{
    if (m_selected == ip)
        m_selected = IndexPath::invalid();
    QPointer<TableViewCell> cell = cellForRowAtIndexPath(ip);
    if (!cell)
        return;
    if (!animated) {
        cell->setSelected(false, false);
        return;
    }
    // The selected look fades out; the cell may be reused meanwhile.
    QPointer<TableView> self(this);
    Animation::run(this, 0.25, {}, [self, cell, ip] {
        // By the time this runs the cell may show another row, or the row may have been selected
        // again, so both are checked before clearing.
        if (self && cell && self->indexPathForCell(cell) == ip && self->m_selected != ip)
            cell->setSelected(false, true);
    });
}

// ---- touches -------------------------------------------------------------

bool TableView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return ScrollView::viewportEvent(event);
    // The wheel moves the rows only up and down, and not while a finger is
    // down; a table that does not scroll passes it on.
    if (!isScrollEnabled()) {
        event->ignore();
        // Ignored and unhandled, so the parent widget receives the wheel.
        return false;
    }
    const double dy = wheelScrollDistance(static_cast<QWheelEvent*>(event)).y();
    // A horizontal-only wheel, or a wheel while a finger is down, is taken and does nothing.
    if (qFuzzyIsNull(dy) || m_pressed)
        return true;
    // Pending changes are loaded so that the scroll range is current before the wheel moves it.
    ensureLoaded();
    return ScrollView::viewportEvent(event);
}

// The table's own pan never begins: which way a touch first moves decides
// between scrolling (dragging, below) and swiping a row.
bool TableView::gestureRecognizerShouldBegin(GestureRecognizer* recognizer)
{
    return recognizer != panGestureRecognizer() && ScrollView::gestureRecognizerShouldBegin(recognizer);
}

void TableView::touchesBegan(const QPointF& global)
{
    // Viewport coordinates; pressAt adds the offset to find the row in content.
    pressAt(viewport()->mapFromGlobal(global), global);
}

void TableView::touchesMoved(const QPointF& global)
{
    if (m_pressed)
        moveTo(global);
}

void TableView::touchesEnded(const QPointF&)
{
    if (m_pressed)
        release();
}

// The window system took the touch back: nothing is chosen, a drag settles.
void TableView::touchesCancelled()
{
    if (!m_pressed)
        return;
    // A cancelled touch never selects. A row being swiped settles open or shut as on release.
    m_pressed = false;
    stopLongPress();
    if (TableViewCell* cell = m_pressIndex.isValid() ? cellForRowAtIndexPath(m_pressIndex) : nullptr) {
        cell->setHighlighted(false);
        if (m_swiping)
            openSwipe(cell, m_pressIndex, cell->swipeOffset(), true);
    }
    m_swiping = false;
    endDragging();
}

void TableView::stopLongPress()
{
    // Invalidated only if the timer object still exists; the pointer is cleared either way.
    if (auto* t = qobject_cast<Timer*>(m_longPressTimer.data()))
        t->invalidate();
    m_longPressTimer = nullptr;
}

void TableView::pressAt(const QPointF& pos, const QPointF& global)
{
    ensureLoaded();
    m_pressed = true;
    m_swiping = false;
    m_longPressFired = false;
    m_moved = false;
    m_pressGlobal = global;
    m_pressOffset = contentOffset();
    // Viewport y plus the content offset gives the content y that indexPathForRowAtPoint expects.
    m_pressIndex = indexPathForRowAtPoint(pos + QPointF(0, contentOffset().y()));
    stopLongPress();
    // Pressing the row whose action shows starts from its current offset, so dragging right can
    // shut it; any other row starts at 0.
    if (m_swipeCell && indexPathForCell(m_swipeCell) == m_pressIndex)
        m_swipeStart = m_swipeCell->swipeOffset();
    else
        m_swipeStart = 0;
    TableViewCell* cell = m_pressIndex.isValid() ? cellForRowAtIndexPath(m_pressIndex) : nullptr;
    if (!cell)
        return;
    // No highlight while a row shows its action, because such a touch only shuts it on release.
    if (m_allowsSelection && !m_swipeCell)
        cell->setHighlighted(true);
    if (cell->minimumPressDuration() > 0) {
        QPointer<TableViewCell> target(cell);
        const IndexPath ip = m_pressIndex;
        // The closure clears m_longPressTimer first and then checks the press is still live, not
        // scrolling or swiping, and the cell still exists. Once it fires, release does nothing
        // more for this touch.
        m_longPressTimer = after(cell->minimumPressDuration(), this, [this, target, ip] {
                               m_longPressTimer = nullptr;
                               if (!m_pressed || isDragging() || m_swiping || !target)
                                   return;
                               m_longPressFired = true;
                               failUndecidedRecognizers(viewport());
                               target->setHighlighted(false);
                               emit target->longPressed();
                               if (TableViewDelegate* d = dg())
                                   d->didLongPressRowAtIndexPath(this, ip);
                           }).data();
    }
}

void TableView::moveTo(const QPointF& global)
{
    const QPointF delta = global - m_pressGlobal;
    // After a long press, further movement is ignored.
    if (m_longPressFired)
        return;
    if (!isDragging() && !m_swiping) {
        // The direction is judged when the slop is passed. (-5, 2) is horizontal and leftward, so
        // it may swipe. (4, 1) to the right on a shut row returns below, and the next move is
        // judged again, so a touch that turns vertical can still scroll, while m_moved rules out a
        // tap.
        const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
        if (std::abs(delta.x()) < kDragSlop && std::abs(delta.y()) < kDragSlop)
            return;
        m_moved = true;
        stopLongPress();
        if (TableViewCell* cell = cellForRowAtIndexPath(m_pressIndex))
            cell->setHighlighted(false);
        if (horizontal && m_pressIndex.isValid() && (delta.x() < 0 || m_swipeStart > 0)) {
            TableViewDelegate* d = dg();
            const TableViewRowAction action = d ? d->swipeActionForRowAtIndexPath(this, m_pressIndex)
                                                : TableViewRowAction{};
            // A null action means the row cannot swipe; being horizontal, the touch then neither
            // swipes nor scrolls.
            if (!action.isNull()) {
                if (m_swipeCell && indexPathForCell(m_swipeCell) != m_pressIndex)
                    closeSwipe();
                m_swipeAction = action;
                m_swiping = true;
                failUndecidedRecognizers(viewport());
            }
        }
        if (!m_swiping) {
            if (!horizontal && isScrollEnabled()) {
                closeSwipe();
                beginDragging();
                failUndecidedRecognizers(viewport());
            } else {
                return;
            }
        }
    }
    if (m_swiping) {
        TableViewCell* cell = cellForRowAtIndexPath(m_pressIndex);
        // The offset is the start minus the finger's x movement. Moving 40 left from shut gives
        // 40; moving 30 right from open at 74 gives 44. openSwipe clamps it.
        if (cell)
            openSwipe(cell, m_pressIndex, m_swipeStart - delta.x(), false);
        return;
    }
    // The rows follow the finger from the offset the press began at.
    dragTo(QPointF(contentOffset().x(), m_pressOffset.y() - delta.y()));
}

void TableView::release()
{
    m_pressed = false;
    stopLongPress();
    TableViewCell* pressedCell = m_pressIndex.isValid() ? cellForRowAtIndexPath(m_pressIndex) : nullptr;
    if (pressedCell)
        pressedCell->setHighlighted(false);
    // The long press has taken the touch, so it neither taps nor settles.
    if (m_longPressFired)
        return;
    if (m_swiping) {
        m_swiping = false;
        // The row settles fully open or shut depending on how far it was pulled.
        if (pressedCell)
            openSwipe(pressedCell, m_pressIndex, pressedCell->swipeOffset(), true);
        return;
    }
    if (isDragging()) {
        endDragging();
        return;
    }
    if (m_swipeCell) {
        // A touch while a row shows its action only puts the row back.
        closeSwipe();
        return;
    }
    // A touch that passed the slop without starting a drag or swipe does not count as a tap.
    if (m_pressIndex.isValid() && !m_moved)
        tapAt(m_pressIndex);
}

void TableView::tapAt(const IndexPath& ip)
{
    // Keyboard activation also ends here when selection is off.
    if (!m_allowsSelection)
        return;
    // The row is already selected when the delegate hears of it.
    selectRowAtIndexPath(ip, false);
    if (TableViewDelegate* d = dg())
        d->didSelectRowAtIndexPath(this, ip);
}

void TableView::openSwipe(TableViewCell* cell, const IndexPath& ip, qreal offset, bool settle)
{
    Q_UNUSED(ip);
    // One button is kept while the same cell swipes. Swiping another cell deletes the button and
    // builds a new one as that cell's child.
    if (!m_swipeButton || m_swipeButton->parentWidget() != cell) {
        delete m_swipeButton.data();
        auto* button = new Button(Button::Custom, cell);
        button->setObjectName(QStringLiteral("swipeActionButton"));
        button->setTitleFont(Font::systemFont(15));
        button->setTitleColor(Qt::white);
        QPointer<TableView> self(this);
        QPointer<TableViewCell> target(cell);
        // On tap, the handler looks up the cell's row at that moment and copies the action, then
        // shuts the swipe before running it. A cell that no longer shows a row runs nothing.
        button->addTarget([self, target] {
            if (!self || !target)
                return;
            const IndexPath now = self->indexPathForCell(target);
            const TableViewRowAction action = self->m_swipeAction;
            self->closeSwipe();
            if (now.isValid() && action.handler)
                action.handler(now);
        });
        m_swipeButton = button;
    }
    m_swipeCell = cell;
    m_swipeButton->setTitle(m_swipeAction.title);
    m_swipeButton->setBackgroundColor(m_swipeAction.backgroundColor);
    const qreal textW = QFontMetricsF(Font::systemFont(15)).horizontalAdvance(m_swipeAction.title);
    // The width is the title's advance plus 30, but at least 74. A title 60.2 wide gives 61 + 30 =
    // 91; one 30 wide gives 74.
    m_swipeWidth = qMax<qreal>(74, std::ceil(textW) + 30);
    offset = qBound<qreal>(0, offset, m_swipeWidth);
    // Settling snaps past half the width to fully open, else to shut. With width 74, 40 opens to
    // 74 and 30 goes to 0, which closes the swipe.
    if (settle)
        offset = offset > m_swipeWidth / 2 ? m_swipeWidth : 0;
    if (offset <= 0 && settle) {
        closeSwipe();
        return;
    }
    cell->setSwipeOffset(offset);
    // The button fills the revealed strip at the cell's right edge, as wide as the offset.
    m_swipeButton->setGeometry(QRectF(cell->width() - offset, 0, offset, cell->height()).toRect());
    m_swipeButton->show();
    m_swipeButton->raise();
}

void TableView::closeSwipe()
{
    if (m_swipeCell)
        m_swipeCell->setSwipeOffset(0);
    if (m_swipeButton)
        m_swipeButton->hide();
    m_swipeCell = nullptr;
}

Button* TableView::swipeActionButton() const
{
    return m_swipeButton.data();
}

IndexPath TableView::swipedIndexPath() const
{
    // A cell whose offset is still 0 counts as not swiped.
    if (!m_swipeCell || m_swipeCell->swipeOffset() <= 0)
        return IndexPath::invalid();
    return indexPathForCell(m_swipeCell);
}

} // namespace platform
