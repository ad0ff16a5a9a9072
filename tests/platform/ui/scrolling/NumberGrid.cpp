/*
 * Implements the screen the reorder tests drive. NumberGrid is the collection view's data source
 * and delegate: it keeps `sections` as the model, which the move and delete callbacks edit, and it
 * appends each drag callback to `events` so tests can compare the exact order. NumberCell shows
 * one number and tints its content while highlighted or edited. SectionHeader titles each section.
 * RowDecoratedLayout recomputes a thin RowLine decoration for each row of items in prepareLayout
 * and merges those lines into its attribute queries. The collection view and layout are only built
 * in viewDidLoad, so collectionView() calls view() before it returns the pointer.
 */
#include "tests/platform/ui/scrolling/NumberGrid.h"

#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"

namespace collectiontest {

using namespace platform;

// Counts prepareForReuse calls across every NumberCell and is never reset here, so a test has to
// compare its value before and after an action.
int NumberCell::reuses = 0;

// Formats a path as "section.row", so IndexPath(0, 2) gives "0.2"; the `events` strings and the
// test failure messages use this form.
QString text(const IndexPath& ip)
{
    return QStringLiteral("%1.%2").arg(ip.section).arg(ip.row);
}

NumberCell::NumberCell()
{
    // The label is a child of contentView, so the tint that refreshLook sets on contentView lies
    // behind the text.
    m_label = new Label(contentView());
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setFont(Font::boldSystemFont(20));
    m_label->setTextColor(QColor("#727272"));
    refreshLook();
}

void NumberCell::setEdited(bool edited)
{
    m_edited = edited;
    refreshLook();
}

void NumberCell::setHighlighted(bool highlighted)
{
    // The base state is set first, so the isHighlighted() read inside refreshLook already sees the
    // new value.
    CollectionViewCell::setHighlighted(highlighted);
    refreshLook();
}

void NumberCell::refreshLook()
{
    // Clear at rest, so the row lines behind the cells show.
    contentView()->setBackgroundColor(isHighlighted() || m_edited ? QColor(235, 235, 241) : QColor(Qt::transparent));
}

void NumberCell::prepareForReuse()
{
    // A dequeued cell must not keep another item's text or edited flag; cellForItemAtIndexPath
    // sets the text again right after the dequeue.
    ++reuses;
    m_label->setText(QString());
    m_edited = false;
    refreshLook();
}

void NumberCell::layoutSubviews()
{
    m_label->setGeometry(contentView()->rect());
}

SectionHeader::SectionHeader()
{
    setBackgroundColor(QColor(239, 239, 244));
    m_label = new Label(this);
    m_label->setFont(Font::boldSystemFont(15));
    m_label->setTextColor(QColor(254, 135, 40));
}

void SectionHeader::layoutSubviews()
{
    // Insets the title 10 points from each side of the header.
    m_label->setGeometry(rect().adjusted(10, 0, -10, 0));
}

RowLine::RowLine()
{
    setBackgroundColor(QColor(225, 225, 232));
}

RowDecoratedLayout::RowDecoratedLayout()
{
    // Registration lets the collection view create a RowLine for each attribute in m_rows that
    // carries kRowKind.
    registerClassForDecorationViewOfKind<RowLine>(kRowKind);
}

void RowDecoratedLayout::prepareLayout()
{
    // The base pass runs first so the item frames read below are current. m_rows is then rebuilt
    // from scratch on every pass.
    RQReorderableCollectionViewFlowLayout::prepareLayout();
    m_rows.clear();
    CollectionView* cv = collectionView();
    // With no collection view, m_rows stays empty and the queries return only the base attributes.
    if (!cv)
        return;
    const double width = collectionViewContentSize().width();
    for (int s = 0; s < cv->numberOfSections(); ++s) {
        // A row is detected when an item's top differs from the previous one. The -1 seed makes
        // the comparison start fresh for each section, and the row counter restarts with it.
        double rowTop = -1;
        int row = 0;
        for (int i = 0; i < cv->numberOfItemsInSection(s); ++i) {
            // The qualified call skips this class's and the reorderable layout's overrides and
            // asks the plain flow layout for the item's frame.
            const QRectF f = CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(IndexPath(s, i)).frame;
            // Tops are compared for exact equality, so items share a row only if their tops are
            // identical. With three items per row at tops 0, 0, 0, 85, …, lines are made at 0 and
            // 85 with rows 0 and 1.
            if (f.top() == rowTop)
                continue;
            rowTop = f.top();
            // The decoration path's row is the running row count, not an item index, so the lines
            // of a section are numbered 0, 1, 2….
            auto a = CollectionViewLayoutAttributes::forDecorationView(kRowKind, IndexPath(s, row++));
            a.frame = QRectF(0, rowTop, width, 1);
            a.zIndex = -1;
            m_rows << a;
        }
    }
}

// Returns the base attributes with any row line whose one-point frame meets `rect` appended at the
// end, unsorted.
QList<CollectionViewLayoutAttributes> RowDecoratedLayout::layoutAttributesForElementsInRect(const QRectF& rect)
{
    QList<CollectionViewLayoutAttributes> all = RQReorderableCollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    for (const CollectionViewLayoutAttributes& a : std::as_const(m_rows))
        if (a.frame.intersects(rect))
            all << a;
    return all;
}

CollectionViewLayoutAttributes RowDecoratedLayout::layoutAttributesForDecorationViewOfKind(const QString& kind,
                                                                                           const IndexPath& ip)
{
    // Refreshes m_rows first if the layout needs it, then searches linearly. An unknown kind or
    // path gives default-constructed attributes.
    prepareIfNeeded();
    for (const CollectionViewLayoutAttributes& a : std::as_const(m_rows))
        if (a.representedElementKind == kind && a.indexPath == ip)
            return a;
    return {};
}

QList<QStringList> NumberGrid::defaultSections()
{
    // Section 0 holds 1 to 8 and then kFixed, so kFixed sits at (0, 8). Section 1 holds 9 to 29
    // (21 items) and section 2 holds 30 to 59 (30 items); the tests' index paths depend on this
    // order.
    QList<QStringList> out(3);
    for (int n = 1; n <= 8; ++n)
        out[0] << QString::number(n);
    out[0] << kFixed;
    for (int n = 9; n <= 29; ++n)
        out[1] << QString::number(n);
    for (int n = 30; n <= 59; ++n)
        out[2] << QString::number(n);
    return out;
}

NumberGrid::NumberGrid(QList<QStringList> s) : sections(std::move(s))
{
    setTitle(QStringLiteral("排序"));
}

CollectionView* NumberGrid::collectionView()
{
    // Called only for its effect of loading the view, because m_collectionView is set only in
    // viewDidLoad.
    view();
    return m_collectionView;
}

void NumberGrid::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    m_layout = new RowDecoratedLayout;
    // Zero spacing lets three items, each one third of the width, fill a row exactly.
    m_layout->setMinimumLineSpacing(0);
    m_layout->setMinimumInteritemSpacing(0);
    m_collectionView = new CollectionView(m_layout, view());
    m_collectionView->setObjectName(QStringLiteral("numberGrid"));
    m_collectionView->setBackgroundColor(Qt::white);
    m_collectionView->setAlwaysBounceVertical(true);
    m_collectionView->setShowsVerticalScrollIndicator(false);
    m_collectionView->registerClass<NumberCell>(QStringLiteral("NumberCell"));
    m_collectionView->registerClassForSupplementaryViewOfKind<SectionHeader>(CollectionElementKindSectionHeader,
                                                                            QStringLiteral("SectionHeader"));
    // Data source and delegate are set only after the cell and header classes are registered.
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
}

void NumberGrid::viewWillLayoutSubviews()
{
    // Below the status bar.
    m_collectionView->setGeometry(view()->rect().adjusted(0, 20, 0, 0));
    // Each item is a third of the view's width, with height in the ratio 170 : 250. A width of 375
    // gives 125 × 85.
    const float third = float(view()->width()) / 3.0f;
    const QSizeF size(third, third * 170.0f / 250.0f);
    if (m_layout->itemSize() != size)
        m_layout->setItemSize(size);
}

QPoint NumberGrid::windowPoint(const QPointF& contentPoint)
{
    // Subtracting the content offset turns a content point into a viewport point. The result is
    // mapped into the window and rounded by toPoint(), so content (100, 15) at offset (0, 40)
    // becomes viewport (100, -25).
    const QPointF inViewport = contentPoint - m_collectionView->contentOffset();
    return m_collectionView->viewport()->mapTo(m_collectionView->window(), inViewport.toPoint());
}

QPoint NumberGrid::centreOf(const IndexPath& ip)
{
    // Uses the item's current frame from the collection view, so the point follows the layout
    // while a drag is under way.
    return windowPoint(m_collectionView->layoutAttributesForItemAtIndexPath(ip).frame.center());
}

IndexPath NumberGrid::find(const QString& number) const
{
    // Searches section by section and returns the first match, or an invalid path if the value is
    // absent.
    for (int s = 0; s < sections.size(); ++s) {
        const int r = int(sections[s].indexOf(number));
        if (r >= 0)
            return IndexPath(s, r);
    }
    return IndexPath::invalid();
}

int NumberGrid::numberOfItemsInSection(CollectionView*, int section)
{
    // value() gives an empty list for a section that does not exist, so such a section reports 0
    // items.
    return int(sections.value(section).size());
}

CollectionViewCell* NumberGrid::cellForItemAtIndexPath(CollectionView* cv, const IndexPath& ip)
{
    // The cast relies on "NumberCell" being registered to NumberCell in viewDidLoad. The text
    // comes from `sections`, so the cells show the model's current order.
    auto* cell = static_cast<NumberCell*>(cv->dequeueReusableCellWithReuseIdentifier(QStringLiteral("NumberCell"), ip));
    cell->label()->setText(sections[ip.section][ip.row]);
    return cell;
}

CollectionReusableView* NumberGrid::viewForSupplementaryElementOfKind(CollectionView* cv, const QString& kind,
                                                                     const IndexPath& ip)
{
    auto* header = static_cast<SectionHeader*>(
        cv->dequeueReusableSupplementaryViewOfKind(kind, QStringLiteral("SectionHeader"), ip));
    // The title carries the one-based section number, so section 0 shows 1.
    header->label()->setText(QStringLiteral("第%1组").arg(ip.section + 1));
    return header;
}

std::optional<QSizeF> NumberGrid::referenceSizeForHeaderInSection(CollectionView* cv, CollectionViewLayout*, int)
{
    // The header is as wide as the viewport and 30 points high.
    return QSizeF(cv->viewport()->width(), 30);
}

int NumberGrid::side(const IndexPath& ip) const
{
    // Returns -1 for the fixed item itself, 0 for paths ordered before it and 1 for paths after
    // it. With kFixed at (0, 8), (0, 3) gives 0 and (1, 0) gives 1. With no fixed item, every path
    // gives 0 and nothing is split.
    const IndexPath fixed = find(kFixed);
    if (!fixed.isValid())
        return 0;
    if (ip == fixed)
        return -1;
    return ip < fixed ? 0 : 1;
}

std::optional<bool> NumberGrid::canMoveItemAtIndexPath(CollectionView*, const IndexPath& ip)
{
    const QString item = sections.value(ip.section).value(ip.row);
    // Refuses the fixed item and any value listed in `locked`.
    return item != kFixed && !locked.contains(item);
}

std::optional<bool> NumberGrid::itemAtIndexPathCanMoveToIndexPath(CollectionView*, const IndexPath& from,
                                                                  const IndexPath& to)
{
    // A source on side -1 is never allowed to move. Otherwise the target must be on the same side,
    // so a target on the fixed item's own place (side -1) is refused from both sides.
    return side(from) >= 0 && side(from) == side(to);
}

void NumberGrid::itemAtIndexPathWillMoveToIndexPath(CollectionView*, const IndexPath& from, const IndexPath& to)
{
    events << QStringLiteral("willMove %1 %2").arg(text(from), text(to));
    // The model changes in the will callback, after the event is logged. The removal happens
    // before the insertion, so `to.row` counts after the take: with 1, 2, 3, moving (0, 0) to (0,
    // 1) gives 2, 1, 3.
    const QString item = sections[from.section].takeAt(from.row);
    sections[to.section].insert(to.row, item);
}

void NumberGrid::itemAtIndexPathDidMoveToIndexPath(CollectionView*, const IndexPath& from, const IndexPath& to)
{
    events << QStringLiteral("didMove %1 %2").arg(text(from), text(to));
}

void NumberGrid::willDeleteItemAtIndexPath(CollectionView*, const IndexPath& ip)
{
    // Keeps `sections` in step with the item count the collection view will ask for after the
    // deletion.
    sections[ip.section].removeAt(ip.row);
}

void NumberGrid::layoutWillBeginDraggingItemAtIndexPath(CollectionView*, CollectionViewLayout*, const IndexPath& ip)
{
    // The four drag callbacks only log, so a test can check their full order in `events`.
    events << "willBegin " + text(ip);
}

void NumberGrid::layoutDidBeginDraggingItemAtIndexPath(CollectionView*, CollectionViewLayout*, const IndexPath& ip)
{
    events << "didBegin " + text(ip);
}

void NumberGrid::layoutWillEndDraggingItemAtIndexPath(CollectionView*, CollectionViewLayout*, const IndexPath& ip)
{
    events << "willEnd " + text(ip);
}

void NumberGrid::layoutDidEndDraggingItemAtIndexPath(CollectionView*, CollectionViewLayout*, const IndexPath& ip)
{
    events << "didEnd " + text(ip);
}

} // namespace collectiontest
