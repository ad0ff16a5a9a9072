/*
 * Computes a vertical flow layout in one pass and answers queries from its cache. prepareLayout()
 * walks the sections top to bottom and stores per section the header, item frames, rows and
 * footer, with their vertical spans. The query methods first call prepareIfNeeded(), then read
 * these stored frames. Range lookups rely on sections and rows being stored in increasing y order,
 * which holds because y only grows during the pass.
 */
#include "platform/ui/scrolling/CollectionViewFlowLayout.h"

#include "platform/ui/scrolling/CollectionView.h"
#include "platform/ui/scrolling/CollectionViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Turns NaN, infinities, zero and negatives into 0, so -5 or NaN both become 0; a bad delegate
// answer then cannot produce negative or non-finite geometry.
double sane(double v)
{
    return std::isfinite(v) && v > 0 ? v : 0;
}

QSizeF sane(const QSizeF& s)
{
    return QSizeF(sane(s.width()), sane(s.height()));
}

}

CollectionViewFlowLayout::CollectionViewFlowLayout(QObject* parent) : CollectionViewLayout(parent) {}

// Like every setter here, this marks the layout stale so the next query recomputes all frames.
void CollectionViewFlowLayout::setItemSize(const QSizeF& size)
{
    m_itemSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    m_interitemSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(const QSizeF& size)
{
    m_headerSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(const QSizeF& size)
{
    m_footerSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const QMarginsF& inset)
{
    m_sectionInset = inset;
    invalidateLayout();
}

CollectionViewDelegateFlowLayout* CollectionViewFlowLayout::flowDelegate() const
{
    CollectionView* cv = collectionView();
    // A delegate that only implements the plain CollectionViewDelegate casts to null, so the
    // properties are used for every item and section.
    return cv ? dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate()) : nullptr;
}

void CollectionViewFlowLayout::prepareLayout()
{
    // Cleared first, so a layout with no view reports no elements and an empty content size.
    m_sections.clear();
    m_contentSize = QSizeF();
    CollectionView* cv = collectionView();
    if (!cv)
        return;
    CollectionViewDelegateFlowLayout* d = flowDelegate();
    const double width = cv->viewport()->width();
    const int sections = cv->numberOfSections();
    m_sections.resize(sections);
    double y = 0;
    for (int s = 0; s < sections; ++s) {
        Section& sec = m_sections[s];
        sec.top = y;
        // The delegate's answer for this section wins; if there is no delegate or no answer, the
        // property is used.
        const QMarginsF inset = (d ? d->insetForSectionAtIndex(cv, this, s) : std::nullopt).value_or(m_sectionInset);
        const double lineSpacing = sane((d ? d->minimumLineSpacingForSectionAtIndex(cv, this, s) : std::nullopt)
                                            .value_or(m_lineSpacing));
        const double itemSpacing = sane((d ? d->minimumInteritemSpacingForSectionAtIndex(cv, this, s)
                                           : std::nullopt).value_or(m_interitemSpacing));
        const QSizeF header = sane((d ? d->referenceSizeForHeaderInSection(cv, this, s) : std::nullopt)
                                       .value_or(m_headerSize));
        const QSizeF footer = sane((d ? d->referenceSizeForFooterInSection(cv, this, s) : std::nullopt)
                                       .value_or(m_footerSize));
        // A header with zero height is still stored but is skipped by the rect query below.
        sec.header = QRectF(0, y, width, header.height());
        y += header.height() + inset.top();

        const int count = cv->numberOfItemsInSection(s);
        sec.items.resize(count);
        const double left = inset.left();
        // Rows fill the band from the left inset to width minus the right inset; with width 320
        // and insets of 10, that band is 10 to 310.
        const double right = width - inset.right();
        int i = 0;
        bool firstRow = true;
        while (i < count) {
            // Gather one row, then place it.
            const int first = i;
            double x = left;
            double rowHeight = 0;
            std::vector<QSizeF> sizes;
            while (i < count) {
                const QSizeF size = sane((d ? d->sizeForItemAtIndexPath(cv, this, IndexPath(s, i)) : std::nullopt)
                                             .value_or(m_itemSize));
                // Only gaps between items get spacing. With the 10–310 band, 95-wide items and
                // spacing 10, items end at 105 and 210, then a third would end at 315 and breaks
                // the row, giving two per row. The 1e-6 slack keeps an exactly fitting item on the
                // row despite rounding.
                const double start = sizes.empty() ? x : x + itemSpacing;
                // An item wider than the row still gets a row of its own.
                if (!sizes.empty() && start + size.width() > right + 1e-6)
                    break;
                sizes.push_back(size);
                x = start + size.width();
                // The row is as tall as its tallest item.
                rowHeight = qMax(rowHeight, size.height());
                ++i;
            }
            // Line spacing goes only between rows, never before the first row of a section.
            if (!firstRow)
                y += lineSpacing;
            firstRow = false;
            double ix = left;
            for (size_t k = 0; k < sizes.size(); ++k) {
                if (k > 0)
                    ix += itemSpacing;
                // Each item is centred vertically in its row: a 40-high item in a 60-high row
                // starts 10 below the row's top.
                sec.items[first + int(k)] = QRectF(ix, y + (rowHeight - sizes[k].height()) / 2, sizes[k].width(),
                                                   sizes[k].height());
                ix += sizes[k].width();
            }
            // The row's span and its item range let the rect query skip whole rows without testing
            // each item.
            sec.rows.push_back(Row{y, y + rowHeight, first, int(sizes.size())});
            y += rowHeight;
        }
        y += inset.bottom();
        sec.footer = QRectF(0, y, width, footer.height());
        y += footer.height();
        sec.bottom = y;
    }
    // The final y is the content height, including all insets, headers and footers.
    m_contentSize = QSizeF(width, y);
}

QList<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect)
{
    prepareIfNeeded();
    QList<CollectionViewLayoutAttributes> out;
    // Sections and rows lie in order from the top: skip by binary search.
    auto sit = std::upper_bound(m_sections.begin(), m_sections.end(), rect.top(),
                                [](double v, const Section& s) { return v < s.bottom; });
    // Stops at the first section starting at or below the rect's bottom, since all later ones lie
    // further down.
    for (; sit != m_sections.end() && sit->top < rect.bottom(); ++sit) {
        const Section& sec = *sit;
        const int s = int(sit - m_sections.begin());
        if (sec.header.height() > 0 && sec.header.intersects(rect)) {
            auto a = CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKindSectionHeader,
                                                                          IndexPath(s, 0));
            a.frame = sec.header;
            out << a;
        }
        auto rit = std::upper_bound(sec.rows.begin(), sec.rows.end(), rect.top(),
                                    [](double v, const Row& r) { return v < r.bottom; });
        for (; rit != sec.rows.end() && rit->top < rect.bottom(); ++rit) {
            for (int i = rit->first; i < rit->first + rit->count; ++i) {
                // A row can overlap the rect while a shorter, centred item in it does not, so each
                // item is tested as well.
                if (!sec.items[i].intersects(rect))
                    continue;
                auto a = CollectionViewLayoutAttributes::forCell(IndexPath(s, i));
                a.frame = sec.items[i];
                out << a;
            }
        }
        if (sec.footer.height() > 0 && sec.footer.intersects(rect)) {
            auto a = CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKindSectionFooter,
                                                                          IndexPath(s, 0));
            a.frame = sec.footer;
            out << a;
        }
    }
    return out;
}

CollectionViewLayoutAttributes CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const IndexPath& ip)
{
    prepareIfNeeded();
    // An out-of-range section or row yields default attributes, whose invalid index path makes
    // isValid() false.
    if (ip.section < 0 || ip.section >= int(m_sections.size()))
        return {};
    const Section& sec = m_sections[ip.section];
    if (ip.row < 0 || ip.row >= int(sec.items.size()))
        return {};
    auto a = CollectionViewLayoutAttributes::forCell(ip);
    a.frame = sec.items[ip.row];
    return a;
}

CollectionViewLayoutAttributes CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const QString& kind, const IndexPath& ip)
{
    prepareIfNeeded();
    if (ip.section < 0 || ip.section >= int(m_sections.size()))
        return {};
    const Section& sec = m_sections[ip.section];
    auto a = CollectionViewLayoutAttributes::forSupplementaryView(kind, ip);
    // Kinds other than header and footer yield default, invalid attributes.
    if (kind == CollectionElementKindSectionHeader)
        a.frame = sec.header;
    else if (kind == CollectionElementKindSectionFooter)
        a.frame = sec.footer;
    else
        return {};
    return a;
}

} // namespace platform
