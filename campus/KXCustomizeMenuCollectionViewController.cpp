/*
 * Shows the deck as one section per category map, with one customise cell for each entry of its
 * "ChildMenuList", a header carrying the category's "Name", and a 0.5-point footer. A cell's
 * picked state is read from the shared config manager each time it is made, and taps add to or
 * remove from that manager's picked list. Because the layout's own header and footer heights are
 * zero, decorationViewAdjustmentForRow adds the real header and footer heights back to place each
 * row's decoration.
 */
#include "campus/KXCustomizeMenuCollectionViewController.h"

#include "campus/KXCardCell.h"
#include "campus/KXCardFooterCollectionReusableView.h"
#include "campus/KXCustiomizeMenuCardHeaderCollectionReusableView.h"
#include "campus/KXCustiomizeMenuCollectionCell.h"
#include "core/MBProgressHUDAdd.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Localization.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/overlays/AlertView.h"

using namespace platform;

namespace {

const QString kCardCell = QStringLiteral("KXCardCell");
const QString kCustomizeCell = QStringLiteral("KXCustiomizeMenuCollectionCell");
const QString kHeader = QStringLiteral("KXCustiomizeMenuCardHeaderCollectionReusableView");
const QString kCardFooter = QStringLiteral("KXCardFooterCollectionReusableView");
// Used both for the header size and for the decoration offset, so the two must change together.
constexpr double kHeaderHeight = 35;

// Every read and write of the picked applications goes through this shared instance.
ZiZavidadureAppConfigManager& manager()
{
    return ZiZavidadureAppConfigManager::sharedInstance();
}

} // namespace

KXCustomizeMenuCollectionViewController::KXCustomizeMenuCollectionViewController(QObject* parent)
    : KXMenuGridViewController(parent)
{
}

void KXCustomizeMenuCollectionViewController::viewDidLoad()
{
    KXMenuGridViewController::viewDidLoad();
    setTitle(QStringLiteral("自定义菜单"));
}

void KXCustomizeMenuCollectionViewController::registerViews(CollectionView* cv)
{
    cv->registerClass<KXCardCell>(kCardCell);
    cv->registerClass<KXCustiomizeMenuCollectionCell>(kCustomizeCell);
    cv->registerClassForSupplementaryViewOfKind<KXCustiomizeMenuCardHeaderCollectionReusableView>(
        CollectionElementKindSectionHeader, kHeader);
    cv->registerClassForSupplementaryViewOfKind<KXCardFooterCollectionReusableView>(CollectionElementKindSectionFooter,
                                                                                    kCardFooter);
}

QVariantMap KXCustomizeMenuCollectionViewController::leafAt(const IndexPath& ip) const
{
    // An out-of-range section or row, or a missing key, yields an empty map through the value()
    // defaults.
    return m_deck.value(ip.section).toMap().value(QStringLiteral("ChildMenuList")).toList().value(ip.row).toMap();
}

int KXCustomizeMenuCollectionViewController::numberOfSectionsInCollectionView(CollectionView*)
{
    return int(m_deck.size());
}

int KXCustomizeMenuCollectionViewController::numberOfItemsInSection(CollectionView*, int section)
{
    // A section without a "ChildMenuList" has no items.
    return int(m_deck.value(section).toMap().value(QStringLiteral("ChildMenuList")).toList().size());
}

CollectionViewCell* KXCustomizeMenuCollectionViewController::cellForItemAtIndexPath(CollectionView* cv,
                                                                                    const IndexPath& ip)
{
    const QVariantMap leaf = leafAt(ip);
    // The cast holds because registerViews binds kCustomizeCell to KXCustiomizeMenuCollectionCell.
    auto* cell = static_cast<KXCustiomizeMenuCollectionCell*>(cv->dequeueReusableCellWithReuseIdentifier(kCustomizeCell, ip));
    configureMenuCell(cell, leaf);
    // Picked state is looked up in the manager again on each dequeue.
    cell->setPicked(manager().findAppsInUserPickedApps(leaf));
    return cell;
}

CollectionReusableView* KXCustomizeMenuCollectionViewController::viewForSupplementaryElementOfKind(
    CollectionView* cv, const QString& kind, const IndexPath& ip)
{
    // Footers are plain card footers; any other kind gets the titled header.
    if (kind == CollectionElementKindSectionFooter)
        return cv->dequeueReusableSupplementaryViewOfKind(kind, kCardFooter, ip);
    auto* header = static_cast<KXCustiomizeMenuCardHeaderCollectionReusableView*>(
        cv->dequeueReusableSupplementaryViewOfKind(kind, kHeader, ip));
    header->ddCardHeaderTitleLabel()->setText(
        availableStringValue(m_deck.value(ip.section).toMap().value(QStringLiteral("Name"))));
    return header;
}

std::optional<QSizeF> KXCustomizeMenuCollectionViewController::referenceSizeForHeaderInSection(CollectionView*,
                                                                                               CollectionViewLayout*, int)
{
    // Headers span the view's width, not the content's.
    return QSizeF(view()->width(), kHeaderHeight);
}

std::optional<QSizeF> KXCustomizeMenuCollectionViewController::referenceSizeForFooterInSection(CollectionView*,
                                                                                               CollectionViewLayout*, int)
{
    // The 0.5-point footer acts as a hairline between sections.
    return QSizeF(view()->width(), 0.5);
}

std::optional<QPointF> KXCustomizeMenuCollectionViewController::decorationViewAdjustmentForRow(CollectionView*,
                                                                                              CollectionViewLayout*,
                                                                                              int, int section)
{
    // Headers and footers of the sections above, and this section's header.
    return QPointF(0, (kHeaderHeight + 0.5) * section + kHeaderHeight
                          - (layout() ? layout()->itemSize().height() : 0));
}

void KXCustomizeMenuCollectionViewController::didSelectItemAtIndexPath(CollectionView* cv, const IndexPath& ip)
{
    const QVariantMap leaf = leafAt(ip);
    // An empty leaf, such as one outside the deck, ignores the tap.
    if (leaf.isEmpty())
        return;
    auto* cell = qobject_cast<KXCustiomizeMenuCollectionCell*>(cv->cellForItemAtIndexPath(ip));
    // A visible cell's state is used first; when the cell is off screen, the manager is asked.
    const bool picked = cell ? cell->picked() : manager().findAppsInUserPickedApps(leaf);
    if (picked) {
        manager().deleteUserPicedApps(leaf);
        if (cell)
            cell->setPicked(false);
        showToastMessag(QStringLiteral("已从校园首页移除"));
        return;
    }
    // The cap is checked only when adding, against the manager's whole picked list; removing is
    // always allowed.
    if (manager().userPickedApps().size() >= kMaxPickedApps) {
        AlertView::showWithTitle(QString(), QStringLiteral("首页最多只允许显示11个快捷菜单。"),
                                 Localization::localizedString(QStringLiteral("OK")), {});
        return;
    }
    // One name is never stored twice through this screen.
    if (!manager().findAppsInUserPickedApps(leaf))
        manager().addUserPicedApps(leaf);
    // The visible cell is updated directly; the grid is not reloaded.
    if (cell)
        cell->setPicked(true);
    showSuccess(QStringLiteral("已添加到校园首页"));
}
