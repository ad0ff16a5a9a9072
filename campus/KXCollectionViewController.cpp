/*
 * Runs the campus home grid. It is a collection view whose sections come from the config manager's
 * two menu lists plus the user's picked apps, under a header that holds the banner. Loading the
 * view builds and registers the grid, loads local data and follows config changes. Each change
 * rebuilds the sections, reloads the grid and hands the title pictures to the banner. All sizes
 * come from the view width: quarters for section 0, thirds for the rest. Only the last section
 * reorders, and each move is mirrored into the manager. Taps push submenus, the customise screen
 * or web pages.
 */
#include "campus/KXCollectionViewController.h"

#include "campus/CampusWebScreen.h"
#include "campus/KXCardCell.h"
#include "campus/KXCardFooterCollectionReusableView.h"
#include "campus/KXCardHeaderCollectionReusableView.h"
#include "campus/KXCardMoreCell.h"
#include "campus/KXCollectionCell.h"
#include "campus/KXMenuGridViewController.h"
#include "campus/KXSpecialCollectionCell.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAppMainConfigManager.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/Values.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Image.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/navigation/NavigationController.h"

using namespace platform;

namespace {

// Reuse identifiers shared by registration and dequeuing. The banner header is a plain reusable
// view kept under its own name.
const QString kCardCell = QStringLiteral("KXCardCell");
const QString kMoreCell = QStringLiteral("KXCardMoreCell");
const QString kSpecialCell = QStringLiteral("KXSpecialCollectionCell");
const QString kCollectionCell = QStringLiteral("KXCollectionCell");
const QString kCardHeader = QStringLiteral("KXCardHeaderCollectionReusableView");
const QString kBannerHeader = QStringLiteral("KXHeaderCollectionReusableView");
const QString kCardFooter = QStringLiteral("KXCardFooterCollectionReusableView");
// Path appended to the main host when a leaf has no web address.
const QString kNoPagePath = QStringLiteral("/campuslife/nopage.aspx");

ZiZavidadureAppConfigManager& manager()
{
    return ZiZavidadureAppConfigManager::sharedInstance();
}

QString textOf(const QVariantMap& item, const char* key)
{
    return availableStringValue(item.value(QLatin1String(key)));
}

}

KXCollectionViewController::KXCollectionViewController(QObject* parent) : platform::ViewController(parent) {}

KXCollectionViewController::~KXCollectionViewController()
{
    // The grid may still ask while it goes down with the view.
    if (m_collectionView) {
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
}

platform::Label* KXCollectionViewController::titleLabel()
{
    // Built on the first request and kept; later calls return the same label.
    if (!m_titleLabel) {
        auto* label = new platform::Label;
        label->setFrame(QRectF(0, 0, 80, 44));
        label->setFont(Font::boldSystemFont(18));
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setBackgroundColor(Qt::transparent);
        label->setText(KXAppMainConfigManager::sharedInstance().KX_App_School_Name());
        // The bar takes the label while the tab is shown; it dies with the screen.
        connect(this, &QObject::destroyed, label, &QObject::deleteLater);
        m_titleLabel = label;
    }
    return m_titleLabel;
}

KXADBanner* KXCollectionViewController::adBanner()
{
    if (!m_adBanner) {
        // Created once at the home design height. The controller is its parent and serves its
        // pages and taps.
        m_adBanner = new KXADBanner(KXADBanner::kHomeRelativeHeight, this);
        m_adBanner->setDelegate(this);
    }
    return m_adBanner;
}

platform::CollectionView* KXCollectionViewController::collectionView()
{
    // The sizes come from the view's width, and loading the view adds the grid.
    if (!isViewLoaded())
        view();
    if (!m_collectionView) {
        // The item size comes from the third-width size of section 1.
        auto* cv = KXMenuGridViewController::createMenuGrid(sizeForItemAtSection(1));
        // The layout is kept so viewWillLayoutSubviews can update its item size when the width
        // changes.
        m_layout = static_cast<KXCollectionViewFlowLayout*>(cv->collectionViewLayout());
        cv->registerClass<KXCardCell>(kCardCell);
        cv->registerClass<KXCardMoreCell>(kMoreCell);
        cv->registerClass<KXSpecialCollectionCell>(kSpecialCell);
        cv->registerClass<KXCollectionCell>(kCollectionCell);
        cv->registerClassForSupplementaryViewOfKind<KXCardHeaderCollectionReusableView>(
            CollectionElementKindSectionHeader, kCardHeader);
        // Section 0 gets a plain header, because the banner's own view is placed into it.
        cv->registerClassForSupplementaryViewOfKind<CollectionReusableView>(CollectionElementKindSectionHeader,
                                                                            kBannerHeader);
        cv->registerClassForSupplementaryViewOfKind<KXCardFooterCollectionReusableView>(
            CollectionElementKindSectionFooter, kCardFooter);
        cv->setDataSource(this);
        cv->setDelegate(this);
        m_collectionView = cv;
    }
    return m_collectionView;
}

void KXCollectionViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    // The grid fills the view, and viewWillLayoutSubviews keeps its geometry in step.
    collectionView()->setParent(view());
    collectionView()->setGeometry(view()->rect());
    collectionView()->show();
    // Starts empty, so a grid drawn before any config arrives shows no sections.
    m_deck.clear();
    // Order matters: local data is set up, the signal is connected, the current config is applied
    // and only then is a refresh asked for. A change emitted by the refresh therefore reaches the
    // handler.
    manager().initialLocalData();
    connect(&manager(), &ZiZavidadureAppConfigManager::ziZavidadureDataInfoChanged, this,
            [this](const QVariant& config) { applyConfiguration(config); });
    applyConfiguration(manager().ziZavidadureDataInfo());
    manager().refreshLocalKeltoAppMenuInfo();
}

void KXCollectionViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Each appearance replaces the picked-apps section with the manager's current entries.
    manager().refreshLocalKeltoAppMenuInfoIfNeccessary();
    refreshUserPickedApps();
}

void KXCollectionViewController::viewWillLayoutSubviews()
{
    if (!m_collectionView)
        return;
    m_collectionView->setGeometry(view()->rect());
    // Sizes follow the width; the layout's own size counts the decoration rows.
    if (m_layout && m_layout->itemSize() != sizeForItemAtSection(1))
        m_layout->setItemSize(sizeForItemAtSection(1));
}

void KXCollectionViewController::applyConfiguration(const QVariant& config)
{
    // A null or invalid value leaves the current sections untouched.
    if (config.isNull() || !config.isValid())
        return;
    const QVariantMap c = config.toMap();
    // The sections are always three lists in this order: main menu, Kelto menu, picked apps. The
    // picked-apps refresh, the more entry and the reordering rules all rely on the picked apps
    // coming last.
    m_deck.clear();
    m_deck << c.value(QStringLiteral("MenuList")).toList();
    m_deck << c.value(QStringLiteral("KeltoMenuList")).toList();
    m_deck << manager().getUserCheckedAppEntry();
    collectionView()->reloadData();
    adBanner()->reloadDataAdDataRefreshed(c.value(QStringLiteral("TitlePicList")));
}

void KXCollectionViewController::refreshUserPickedApps()
{
    // Fewer than three sections means no config has been applied, so there is no picked-apps
    // section to replace.
    if (m_deck.size() <= 2)
        return;
    m_deck.last() = manager().getUserCheckedAppEntry();
    collectionView()->reloadData();
}

// ---- sizes -------------------------------------------------------------------

QSizeF KXCollectionViewController::sizeForItemAtSection(int section)
{
    // Worked example: a 375-wide view gives 93.75 × 93.75 for section 0 and 125 × 85 for the other
    // sections (125 × 170 / 250).
    const double width = view()->width();
    if (section == 0) {
        const float quarter = float(width) / 4.0f;
        return QSizeF(quarter, quarter);
    }
    const float third = float(width) / 3.0f;
    return QSizeF(third, double(third) * 170.0 / 250.0);
}

double KXCollectionViewController::heightForSectionWithItemNumItemHeight(int section, int itemNum,
                                                                         double itemHeight) const
{
    if (section < 0 || section >= m_deck.size() || itemNum <= 0)
        return 0;
    // The row count is the item count divided by the items per row, plus one for a partial row.
    // For example, 7 items in rows of 3 give 2 + 1 = 3 rows.
    const unsigned count = unsigned(m_deck[section].size());
    const unsigned n = unsigned(itemNum);
    return (count % n != 0 ? itemHeight : 0) + double(count / n) * itemHeight;
}

double KXCollectionViewController::heightChazhi()
{
    // The height of section 0 laid out three per row, less its height at four per row. For
    // example, 8 items on a 375-wide view give 3 × 85 = 255 minus 2 × 93.75 = 187.5, which is
    // 67.5.
    return heightForSectionWithItemNumItemHeight(0, 3, sizeForItemAtSection(1).height())
           - heightForSectionWithItemNumItemHeight(0, 4, sizeForItemAtSection(0).height());
}

std::optional<QSizeF> KXCollectionViewController::sizeForItemAtIndexPath(CollectionView*, CollectionViewLayout*,
                                                                         const IndexPath& ip)
{
    return sizeForItemAtSection(ip.section);
}

std::optional<QSizeF> KXCollectionViewController::referenceSizeForHeaderInSection(CollectionView*,
                                                                                  CollectionViewLayout*,
                                                                                  int section)
{
    const double width = view()->width();
    // Section 0's header is as high as the banner so the banner fits inside it; the other sections
    // get a 12-point band.
    if (section == 0)
        return QSizeF(width, double(adBanner()->realHeight()));
    return QSizeF(width, 12);
}

std::optional<QSizeF> KXCollectionViewController::referenceSizeForFooterInSection(CollectionView*,
                                                                                  CollectionViewLayout*, int)
{
    // Every section has a half-point footer, which shows as the grey line.
    return QSizeF(view()->width(), 0.5);
}

QSizeF KXCollectionViewController::referenceSizeForDecorationViewForRow(CollectionView*, CollectionViewLayout* layout,
                                                                        int, int section)
{
    // Section 0 has no decoration rows and gets an empty size.
    if (section == 0)
        return QSizeF();
    return QSizeF(layout->collectionViewContentSize().width(), sizeForItemAtSection(section).height());
}

std::optional<QPointF> KXCollectionViewController::decorationViewAdjustmentForRow(CollectionView*,
                                                                                 CollectionViewLayout*, int,
                                                                                 int section)
{
    const double bannerHeight = double(adBanner()->realHeight());
    // Shifts each decoration row down by 12.5 per section plus the banner height less the row
    // height, then up by heightChazhi. Worked example: section 1 on a 375-wide view with a 147.5
    // banner and a 67.5 difference gives 12.5 + 62.5 − 67.5 = 7.5.
    return QPointF(0, 12.5 * section + (bannerHeight - sizeForItemAtSection(section).height()) - heightChazhi());
}

// ---- cells -------------------------------------------------------------------

bool KXCollectionViewController::isMoreItem(const IndexPath& ip) const
{
    // Treats the last item of the last section as the more entry.
    return !m_deck.isEmpty() && ip.section == m_deck.size() - 1 && ip.row == m_deck.last().size() - 1;
}

int KXCollectionViewController::numberOfSectionsInCollectionView(CollectionView*)
{
    return int(m_deck.size());
}

int KXCollectionViewController::numberOfItemsInSection(CollectionView*, int section)
{
    return section >= 0 && section < m_deck.size() ? int(m_deck[section].size()) : 0;
}

CollectionViewCell* KXCollectionViewController::cellForItemAtIndexPath(CollectionView* cv, const IndexPath& ip)
{
    // value() returns an empty map past the end of either list, so an out-of-range path reads no
    // fields.
    const QVariantMap item = m_deck.value(ip.section).value(ip.row).toMap();
    if (isMoreItem(ip)) {
        auto* more = static_cast<KXCardMoreCell*>(cv->dequeueReusableCellWithReuseIdentifier(kMoreCell, ip));
        // The more entry's icon is a bundled picture named by iconUrl, not a download.
        more->ddCardImageView()->setImageNamed(textOf(item, "iconUrl"));
        more->setAccessibleName(QStringLiteral("更多"));
        return more;
    }
    KXCardCell* cell = nullptr;
    if (ip.section == 0) {
        cell = static_cast<KXCardCell*>(cv->dequeueReusableCellWithReuseIdentifier(kCardCell, ip));
    } else if (ip.section == 1) {
        auto* special = static_cast<KXSpecialCollectionCell*>(cv->dequeueReusableCellWithReuseIdentifier(kSpecialCell, ip));
        // Section 1 uses the special cell and passes it the row.
        special->setIndex(ip.row);
        cell = special;
    } else {
        cell = static_cast<KXCardCell*>(cv->dequeueReusableCellWithReuseIdentifier(kCollectionCell, ip));
        // Only leaf entries show a submit mark; any other cell clears a mark left over from reuse.
        cell->setSubmitState(boolValue(item.value(QStringLiteral("IsLeaf"))) ? textOf(item, "SubmitState") : QString());
    }
    cell->ddCardTitleLabel()->setText(textOf(item, "Name"));
    // A picture card shows no title: a screen reader still reads its name.
    cell->setAccessibleName(textOf(item, "Name"));
    // Loads the Icon address, with the bundled default icon as the placeholder.
    ImageLoader::shared()->setImageWithURL(cell->ddCardImageView(), QUrl(textOf(item, "Icon")),
                                           Image::named(QStringLiteral("app_icon_defult.png")));
    return cell;
}

CollectionReusableView* KXCollectionViewController::viewForSupplementaryElementOfKind(CollectionView* cv,
                                                                                     const QString& kind,
                                                                                     const IndexPath& ip)
{
    if (kind == CollectionElementKindSectionFooter)
        return cv->dequeueReusableSupplementaryViewOfKind(kind, kCardFooter, ip);
    if (ip.section > 0) {
        auto* header = static_cast<KXCardHeaderCollectionReusableView*>(
            cv->dequeueReusableSupplementaryViewOfKind(kind, kCardHeader, ip));
        // Headers after section 0 carry no title text.
        header->ddCardHeaderTitleLabel()->setText(QString());
        return header;
    }
    CollectionReusableView* header = cv->dequeueReusableSupplementaryViewOfKind(kind, kBannerHeader, ip);
    header->setBackgroundColor(SystemColors::groupTableViewBackgroundColor());
    View* banner = adBanner()->view();
    // The banner's view moves into whichever header is dequeued for section 0, so it follows that
    // header.
    banner->setParent(header);
    ViewFrame::setCenter(banner, QPointF(view()->width() / 2, banner->height() / 2));
    banner->show();
    return header;
}

// ---- reordering --------------------------------------------------------------

std::optional<bool> KXCollectionViewController::canMoveItemAtIndexPath(CollectionView*, const IndexPath& ip)
{
    // Only the picked apps can move, and not the more entry, so the fixed menus keep their order.
    return !m_deck.isEmpty() && ip.section == m_deck.size() - 1 && !isMoreItem(ip);
}

std::optional<bool> KXCollectionViewController::itemAtIndexPathCanMoveToIndexPath(CollectionView* cv,
                                                                                  const IndexPath& from,
                                                                                  const IndexPath& to)
{
    // Both ends of a move must be movable, which keeps moves inside the last section and away from
    // the more entry.
    return canMoveItemAtIndexPath(cv, from).value_or(false) && canMoveItemAtIndexPath(cv, to).value_or(false);
}

void KXCollectionViewController::itemAtIndexPathWillMoveToIndexPath(CollectionView*, const IndexPath& from,
                                                                    const IndexPath& to)
{
    // The manager's list is moved first, then the local section gets the same move, so both orders
    // stay alike. Only rows are passed, because moves never leave the one section.
    manager().moveUserPicedAppFromIndex(from.row, to.row);
    moveUserPicedAppAtSectionFromIndexToIndex(from.section, from.row, to.row);
}

void KXCollectionViewController::moveUserPicedAppAtSectionFromIndexToIndex(int section, int fromIndex, int toIndex)
{
    if (section < 0 || section >= m_deck.size())
        return;
    QVariantList& items = m_deck[section];
    // An out-of-range index leaves the list as it is.
    if (fromIndex < 0 || fromIndex >= items.size() || toIndex < 0 || toIndex >= items.size())
        return;
    // Taking the item and then inserting it at toIndex puts it at the target position counted
    // after the removal. For example, moving row 0 to row 2 in [a, b, c] gives [b, c, a].
    const QVariant item = items.takeAt(fromIndex);
    items.insert(toIndex, item);
}

// ---- taps --------------------------------------------------------------------

void KXCollectionViewController::openLeaf(const QVariantMap& item, ViewController* from)
{
    // A command action handled by the config comes first; a web page is pushed only when that call
    // returns false.
    if (!GVGlobalConfig::startActionWithCmdAction(item.value(QStringLiteral("CmdAction")), from)) {
        if (textOf(item, "HtmlUrl").trimmed().isEmpty()) {
            // An entry with no web address opens the placeholder page on the main host.
            pushBridgeWebScreen(from, KXAppMainConfigManager::sharedInstance().KX_App_Main_Host_1() + kNoPagePath);
        } else {
            // Signed only on the app's own hosts; other http(s) addresses as
            // they are; anything else opens nothing.
            pushBridgeWebScreen(from, ZiZavidadureAppConfigManager::webAddressForActionInfoItem(item));
        }
    }
    // Logged for every leaf tap, whichever way the entry opened.
    AnalyticsClient::sharedInstance().event(QStringLiteral("menu_click"),
                                            {{QStringLiteral("name"), item.value(QStringLiteral("Name"))}});
}

void KXCollectionViewController::didSelectItemAtIndexPath(CollectionView*, const IndexPath& ip)
{
    if (ip.section < 0 || ip.section >= m_deck.size())
        return;
    const QVariantMap item = m_deck[ip.section].value(ip.row).toMap();
    NavigationController* navigation = navigationController();
    if (isMoreItem(ip)) {
        // Screens are created by name. If the screen or the navigation controller is missing, the
        // tap does nothing.
        ViewController* customise = ViewController::createByName(QStringLiteral("KXCustomizeMenuCollectionViewController"));
        if (!customise || !navigation)
            return;
        // The customise screen receives every app from the manager.
        customise->setProperty("deck", manager().allApps());
        navigation->pushViewController(customise, true);
        return;
    }
    // A non-leaf entry opens a second-level grid of its children, titled with the entry's name.
    if (!boolValue(item.value(QStringLiteral("IsLeaf")))) {
        ViewController* second = ViewController::createByName(QStringLiteral("KXSecondScreenCollectionViewController"));
        if (!second || !navigation)
            return;
        second->setTitle(textOf(item, "Name"));
        second->setProperty("deck", item.value(QStringLiteral("ChildMenuList")).toList());
        navigation->pushViewController(second, true);
        return;
    }
    openLeaf(item, this);
}

// ---- banner ------------------------------------------------------------------

QWidget* KXCollectionViewController::pageAtIndex(int index, const QVariantList& entry)
{
    // Each call builds a new page sized to the banner's bounds, with the image as high as the
    // banner's scaled height.
    const QRectF bounds = adBanner()->view()->bounds();
    auto* page = new View;
    page->setFrame(bounds);
    page->setBackgroundColor(Qt::transparent);
    auto* image = new ImageView(page);
    image->setFrame(QRectF(bounds.topLeft(), QSizeF(bounds.width(), adBanner()->realHeight())));
    ImageLoader::shared()->setImageWithURL(image, QUrl(availableStringValue(entry.value(index).toMap().value(
                                                      QStringLiteral("Icon")))));
    return page;
}

void KXCollectionViewController::didClickPageAtIndex(int index, const QVariantList& entry)
{
    const QVariantMap item = entry.value(index).toMap();
    // Banner entries without a web address ignore taps.
    if (textOf(item, "HtmlUrl").trimmed().isEmpty())
        return;
    pushBridgeWebScreen(this, ZiZavidadureAppConfigManager::webAddressForActionInfoItem(item));
}
