/*
 * Feeds a menu grid from a deck of menu entries, each a QVariantMap, and turns a tap into
 * navigation. The grid asks for counts, cells, a 16-point header, a half-point footer and row-line
 * offsets, and each answer reads m_deck by row. A tap on a leaf hands its entry to
 * KXCollectionViewController::openLeaf. A tap on a menu pushes a new controller of this class
 * whose deck is that entry's ChildMenuList, so each level of nesting gets its own screen. The deck
 * is set before the push, because setDeck only stores the list and nothing here asks the grid to
 * reload.
 */
#include "campus/KXSecondScreenCollectionViewController.h"

#include "campus/KXCardCell.h"
#include "campus/KXCardFooterCollectionReusableView.h"
#include "campus/KXCardHeaderCollectionReusableView.h"
#include "campus/KXCollectionCell.h"
#include "campus/KXCollectionViewController.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"

using namespace platform;

namespace {

const QString kCardCell = QStringLiteral("KXCardCell");
const QString kCollectionCell = QStringLiteral("KXCollectionCell");
const QString kCardHeader = QStringLiteral("KXCardHeaderCollectionReusableView");
const QString kCardFooter = QStringLiteral("KXCardFooterCollectionReusableView");
// The header's height; the row-line offset below is built from it too, so the two must change
// together.
constexpr double kHeaderHeight = 16;

} // namespace

KXSecondScreenCollectionViewController::KXSecondScreenCollectionViewController(QObject* parent)
    : KXMenuGridViewController(parent)
{
}

void KXSecondScreenCollectionViewController::registerViews(CollectionView* cv)
{
    // Both cell classes are registered, but cellForItemAtIndexPath only dequeues under
    // kCollectionCell.
    cv->registerClass<KXCardCell>(kCardCell);
    cv->registerClass<KXCollectionCell>(kCollectionCell);
    cv->registerClassForSupplementaryViewOfKind<KXCardHeaderCollectionReusableView>(CollectionElementKindSectionHeader,
                                                                                    kCardHeader);
    cv->registerClassForSupplementaryViewOfKind<KXCardFooterCollectionReusableView>(CollectionElementKindSectionFooter,
                                                                                    kCardFooter);
}

int KXSecondScreenCollectionViewController::numberOfItemsInSection(CollectionView*, int)
{
    // The section is ignored, so the count is the deck's length in whatever section is asked.
    return int(m_deck.size());
}

CollectionViewCell* KXSecondScreenCollectionViewController::cellForItemAtIndexPath(CollectionView* cv,
                                                                                   const IndexPath& ip)
{
    // value() on a row past the end gives an invalid QVariant, which becomes an empty map rather
    // than a crash.
    const QVariantMap item = m_deck.value(ip.row).toMap();
    auto* cell = static_cast<KXCardCell*>(cv->dequeueReusableCellWithReuseIdentifier(kCollectionCell, ip));
    configureMenuCell(cell, item);
    // Only leaves show a submit state; a menu gets an empty string so a reused cell does not keep
    // the previous leaf's state.
    cell->setSubmitState(boolValue(item.value(QStringLiteral("IsLeaf")))
                             ? availableStringValue(item.value(QStringLiteral("SubmitState")))
                             : QString());
    return cell;
}

CollectionReusableView* KXSecondScreenCollectionViewController::viewForSupplementaryElementOfKind(
    CollectionView* cv, const QString& kind, const IndexPath& ip)
{
    // Footers need no setup; any other kind is treated as a header.
    if (kind == CollectionElementKindSectionFooter)
        return cv->dequeueReusableSupplementaryViewOfKind(kind, kCardFooter, ip);
    auto* header =
        static_cast<KXCardHeaderCollectionReusableView*>(cv->dequeueReusableSupplementaryViewOfKind(kind, kCardHeader, ip));
    // The header is reused with no title, so its text is cleared on every dequeue.
    header->ddCardHeaderTitleLabel()->setText(QString());
    return header;
}

std::optional<QSizeF> KXSecondScreenCollectionViewController::referenceSizeForHeaderInSection(CollectionView*,
                                                                                              CollectionViewLayout*, int)
{
    // The header spans the whole width of the screen's view.
    return QSizeF(view()->width(), kHeaderHeight);
}

std::optional<QSizeF> KXSecondScreenCollectionViewController::referenceSizeForFooterInSection(CollectionView*,
                                                                                              CollectionViewLayout*, int)
{
    // A half-point footer, which the decoration offset counts as part of each section's height.
    return QSizeF(view()->width(), 0.5);
}

std::optional<QPointF> KXSecondScreenCollectionViewController::decorationViewAdjustmentForRow(CollectionView*,
                                                                                             CollectionViewLayout*,
                                                                                             int, int section)
{
    // Each line sits half a point into its row, under the header's own line.
    return QPointF(0, (section + 1) * (kHeaderHeight + 0.5) - (layout() ? layout()->itemSize().height() : 0));
}

void KXSecondScreenCollectionViewController::didSelectItemAtIndexPath(CollectionView*, const IndexPath& ip)
{
    // Guards the m_deck[] lookup below, which unlike value() has no bounds check.
    if (ip.row < 0 || ip.row >= m_deck.size())
        return;
    const QVariantMap item = m_deck[ip.row].toMap();
    if (boolValue(item.value(QStringLiteral("IsLeaf")))) {
        KXCollectionViewController::openLeaf(item, this);
        return;
    }
    // Without a navigation controller a menu tap does nothing.
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto* next = new KXSecondScreenCollectionViewController;
    // The entry's Name becomes the next screen's title.
    next->setTitle(availableStringValue(item.value(QStringLiteral("Name"))));
    next->setDeck(item.value(QStringLiteral("ChildMenuList")).toList());
    navigation->pushViewController(next, true);
}
