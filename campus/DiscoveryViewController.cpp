/*
 * Drives the discovery table. The rows come from m_dataEntry, which viewDidLoad fills first from
 * the student's cache. Server replies then replace it through doApiOpenMyapplistShowHud and
 * showList, and showList also saves the cache and switches the empty picture and background.
 * m_loading allows only one request at a time. A pull on the refresh header starts a request
 * without a HUD. appStatusChanged drops the rows, so the next viewWillAppear fetches again with a
 * HUD. A row opens its address in the bridge web screen, and the add button pushes the directory
 * with this controller as its delegate.
 */
#include "campus/DiscoveryViewController.h"

#include "campus/CampusWebScreen.h"
#include "campus/DiscoveryAddAppViewController.h"
#include "campus/DiscoveryTableViewCell.h"
#include "campus/DiscoveryShared.h"
#include "campus/DiscoveryTip.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/RefreshHeader.h"
#include "platform/ui/scrolling/TableView.h"

using namespace platform;

namespace {

// The name under which showList saves each student's list.
const QString kCacheName = QStringLiteral("DiscoveryList");

// Empty when nobody is logged in. It is compared with the requester to drop replies for another
// student.
QString currentUserId()
{
    const auto user = UserInfoManager::sharedInstance().user();
    return user ? user->notice_uid : QString();
}

} // namespace

DiscoveryViewController::DiscoveryViewController(QObject* parent)
    : TableViewController(TableViewStyle::Grouped, parent)
{
}

BarButtonItem* DiscoveryViewController::rightBarButtonItem()
{
    if (!m_rightBarButtonItem) {
        // The guarded pointer makes a tap after destruction do nothing.
        QPointer<DiscoveryViewController> self(this);
        const Image plus = Image::named(QStringLiteral("fxtianjia")).withRenderingMode(Image::RenderingMode::AlwaysOriginal);
        m_rightBarButtonItem = new BarButtonItem(plus, [self] {
            if (self)
                self->addAppTouched();
        }, this);
        m_rightBarButtonItem->setAccessibilityLabel(QStringLiteral("添加服务"));
    }
    return m_rightBarButtonItem;
}

ImageView* DiscoveryViewController::tipsImageView()
{
    if (!m_tipsImageView) {
        // Stays hidden until showList receives an empty list.
        auto* tips = new ImageView(Image::named(QStringLiteral("discovery_kong")));
        tips->setObjectName(QStringLiteral("discovery_kong"));
        tips->setAccessibleName(QStringLiteral("还没有添加服务"));
        // A pull over the picture still reaches the table.
        tips->setAttribute(Qt::WA_TransparentForMouseEvents);
        tips->hide();
        m_tipsImageView = tips;
    }
    return m_tipsImageView;
}

RefreshHeader* DiscoveryViewController::slimeView()
{
    if (!m_slimeView) {
        // Scroll events reach the header only through scrollViewDidScroll and
        // scrollViewDidEndDragging below.
        auto* header = new RefreshHeader(tableView());
        header->setUpInset(0);
        header->setMissWhenGoingBack(true);
        header->setBodyColor(Qt::gray);
        header->setSkinColor(Qt::gray);
        header->setLineWidth(1.0);
        header->setBackgroundColor(SystemColors::groupTableViewBackgroundColor());
        QPointer<DiscoveryViewController> self(this);
        header->setStartRefreshHandler([self] {
            if (!self)
                return;
            // No HUD for a pull. While a request is running this call is dropped by the m_loading
            // check.
            self->doApiOpenMyapplistShowHud(false);
            // The spinner goes at once; the rows change when the reply comes.
            self->slimeView()->endRefresh();
        });
        m_slimeView = header;
    }
    return m_slimeView;
}

void DiscoveryViewController::viewDidLoad()
{
    setTitle(QStringLiteral("发现"));
    // The picture sits on the view, not the table. viewWillLayoutSubviews raises it above the
    // table on every layout.
    tipsImageView()->setParent(view());
    // The header is created now so the scroll forwarding has a target.
    slimeView();
    TableView* table = tableView();
    table->setShowsVerticalScrollIndicator(false);
    table->setSeparatorColor(QColor(230, 230, 230));
    table->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    view()->setBackgroundColor(Qt::white);
    auto* footer = new QWidget;
    footer->resize(0, 0);
    table->setTableFooterView(footer);
    table->registerClass<DiscoveryTableViewCell>(discovery::kDiscoveryTableViewCell);
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    // Cached rows show at once. The silent request that follows replaces them when its reply
    // arrives.
    refreshLocalMyapplist();
    doApiOpenMyapplistShowHud(false);
    // Registered here so the default exists before viewDidAppear checks the flag.
    DiscoveryTip::registerFirstShowDefaults();
}

void DiscoveryViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // Fetches only when there are no rows, that is after appStatusChanged or when neither the
    // cache nor the server has given a list.
    if (!m_dataEntry)
        doApiOpenMyapplistShowHud(true);
}

void DiscoveryViewController::viewDidAppear(bool animated)
{
    TableViewController::viewDidAppear(animated);
    // The presenter returned is not kept. Clearing the flag is what stops the guide from showing
    // again.
    DiscoveryTip::checkIfShowDiscoveryTipView(this);
}

void DiscoveryViewController::viewWillLayoutSubviews()
{
    const double width = view()->width();
    // The height is 14/15 of the width: a width of 375 gives 350.
    tipsImageView()->setFrame(QRectF(0, 0, width, width * 14.0 / 15.0));
    tipsImageView()->raise();
}

void DiscoveryViewController::refreshLocalMyapplist()
{
    const QVariant cached = KXDataCacheManager::dataCacheWithCurrentUserDiscoveryList();
    // A cache value that is not a list leaves the rows as they were.
    if (cached.typeId() == QMetaType::QVariantList)
        m_dataEntry = cached.toList();
}

void DiscoveryViewController::doApiOpenMyapplistShowHud(bool showHud)
{
    // A second call while one is running is dropped, even one that asks for the HUD.
    if (m_loading)
        return;
    m_loading = true;
    // With no HUD an empty handle is used, so the reply can call hide either way.
    const ProgressHUDHandle busy = showHud ? MBProgressHUDAdd::showBusyOverlay(view()) : ProgressHUDHandle();
    QPointer<DiscoveryViewController> weak(this);
    // Records who asked, so the reply can be matched against who is logged in when it arrives.
    const QString requester = currentUserId();
    KXAPIManager::apiOpenMyapplistCompletionHandler(
        [weak, busy, requester](const RequestError& error, const QVariant& reply, bool, const RequestHandle&) {
            // The HUD goes even if the controller is gone.
            busy.hide();
            if (!weak)
                return;
            // Cleared before the student check, so a stale reply still allows the next request.
            weak->m_loading = false;
            // The list of a student who is no longer logged in.
            if (requester != currentUserId())
                return;
            // A reply without its list is as good as none: the rows stay.
            if (const std::optional<QVariantList> list = discovery::successfulList(error, reply))
                weak->showList(*list);
        });
}

void DiscoveryViewController::showList(const QVariantList& list)
{
    // The new list replaces the old rows entirely.
    m_dataEntry = list;
    tableView()->reloadData();
    // An empty list too: a stopped last service must not come back from the
    // cache at the next start.
    KXDataCacheManager::saveCacheWithData(list, currentUserId(), kCacheName);
    const bool empty = list.isEmpty();
    tipsImageView()->setVisible(empty);
    // The tinted background appears only with the empty picture; any rows give white.
    const QColor background = empty ? GVGlobalConfig::colorWithHexString(QStringLiteral("#f6f5fa")) : QColor(Qt::white);
    view()->setBackgroundColor(background);
    tableView()->setBackgroundColor(background);
}

void DiscoveryViewController::appStatusChanged()
{
    // No list means zero rows. The next viewWillAppear then fetches again with a HUD.
    m_dataEntry.reset();
    tableView()->reloadData();
}

void DiscoveryViewController::addAppTouched()
{
    NavigationController* navigation = navigationController();
    // Without a navigation controller the directory has nowhere to be pushed.
    if (!navigation)
        return;
    auto* directory = new DiscoveryAddAppViewController;
    directory->setDelegate(this);
    navigation->pushViewController(directory, true);
}

// ---- Table ---------------------------------------------------------------------

int DiscoveryViewController::numberOfRowsInSection(TableView*, int)
{
    // Zero rows until some list has arrived.
    return m_dataEntry ? int(m_dataEntry->size()) : 0;
}

TableViewCell* DiscoveryViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = static_cast<DiscoveryTableViewCell*>(
        tableView->dequeueReusableCell(discovery::kDiscoveryTableViewCell, indexPath));
    // A missing list or an out-of-range row gives the cell an empty record.
    cell->setRecord(m_dataEntry ? m_dataEntry->value(indexPath.row).toMap() : QVariantMap());
    return cell;
}

double DiscoveryViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double DiscoveryViewController::heightForHeaderInSection(TableView*, int)
{
    // A near-zero header height.
    return 0.01;
}

double DiscoveryViewController::heightForFooterInSection(TableView* tableView, int section)
{
    // Only the last section gets an 18-high footer. The others get a near-zero one.
    return section == numberOfSectionsInTableView(tableView) - 1 ? 18 : 0.01;
}

QWidget* DiscoveryViewController::viewForFooterInSection(TableView*, int)
{
    return discovery::clearSectionView();
}

void DiscoveryViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // The row is deselected before the web screen opens, so it does not stay highlighted.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!m_dataEntry)
        return;
    // As the directory gives it: no "cli".
    const QVariantMap record = m_dataEntry->value(indexPath.row).toMap();
    pushBridgeWebScreen(this, availableStringValue(record.value(discovery::kAppUrl)));
}

void DiscoveryViewController::scrollViewDidScroll(TableView*)
{
    // Forwarded only once the header exists. viewDidLoad creates it.
    if (m_slimeView)
        m_slimeView->scrollViewDidScroll();
}

void DiscoveryViewController::scrollViewDidEndDragging(TableView*, bool)
{
    if (m_slimeView)
        m_slimeView->scrollViewDidEndDragging();
}
