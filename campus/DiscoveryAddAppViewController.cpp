/*
 * Loads the directory of services from the server and shows it as a grouped table of
 * DiscoveryTableViewCell rows, with services not yet added in the first section and added ones in
 * the second. viewDidLoad starts the first load. Its reply passes through
 * discovery::successfulList into disposeWithDataEntry, which rebuilds m_dataEntry and reloads the
 * table. Selecting a row pushes a DiscoveryAppDetailViewController with this controller as its
 * delegate. When its appStatusChanged arrives, the directory loads again and the change is passed
 * on to this controller's own delegate. m_loading allows only one load request at a time.
 */
#include "campus/DiscoveryAddAppViewController.h"

#include "campus/DiscoveryAppDetailViewController.h"
#include "campus/DiscoveryTableViewCell.h"
#include "campus/DiscoveryShared.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"

using namespace platform;

namespace {
// Keys of each section map in m_dataEntry: the header text and that section's list of records.
const QString kTitle = QStringLiteral("title");
const QString kItem = QStringLiteral("item");
}

DiscoveryAddAppViewController::DiscoveryAddAppViewController(QObject* parent)
    : TableViewController(TableViewStyle::Grouped, parent)
{
}

DiscoveryAppDetailViewControllerDelegate* DiscoveryAddAppViewController::delegate() const
{
    // dynamic_cast gives null both when the held object is gone and when it does not implement the
    // delegate interface, so callers must check the result.
    return discoveryDelegateOf(m_delegate.data());
}

void DiscoveryAddAppViewController::viewDidLoad()
{
    setTitle(QStringLiteral("服务"));
    // The table shows zero sections until the first reply arrives.
    m_dataEntry.clear();
    TableView* table = tableView();
    table->setShowsVerticalScrollIndicator(false);
    view()->setBackgroundColor(SystemColors::groupTableViewBackgroundColor());
    auto* footer = new QWidget;
    footer->resize(0, 0);
    table->setTableFooterView(footer);
    table->registerClass<DiscoveryTableViewCell>(discovery::kDiscoveryTableViewCell);
    // Screens pushed over this one, such as the detail screen, get a back button with no title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    doApiOpenApplistShowHud(true);
    table->setSeparatorInset(QMarginsF(10, 0, 0, 0));
}

void DiscoveryAddAppViewController::doApiOpenApplistShowHud(bool showHud)
{
    // While a request is in flight, later calls are dropped rather than queued. A status change
    // made during a load therefore shows only after the next load.
    if (m_loading)
        return;
    m_loading = true;
    // When no overlay is wanted this is an empty handle, and the completion hides it anyway.
    const ProgressHUDHandle busy = showHud ? MBProgressHUDAdd::showBusyOverlay(view()) : ProgressHUDHandle();
    // The controller may be destroyed before the reply arrives; the callback then only hides the
    // overlay.
    QPointer<DiscoveryAddAppViewController> weak(this);
    KXAPIManager::apiOpenApplistCompletionHandler(
        [weak, busy](const RequestError& error, const QVariant& reply, bool, const RequestHandle&) {
            busy.hide();
            if (!weak)
                return;
            // Cleared before the reply is checked, so a failed load still lets the next one start.
            weak->m_loading = false;
            // Nothing to sort without a list: the sections stay as they are.
            if (const std::optional<QVariantList> list = discovery::successfulList(error, reply))
                weak->disposeWithDataEntry(*list);
        });
}

QVariantList DiscoveryAddAppViewController::sectionsOfRecords(const QVariantList& records)
{
    QVariantList notAdded;
    QVariantList added;
    for (const QVariant& record : records)
        (boolValue(record.toMap().value(discovery::kIsAdded)) ? added : notAdded) << record;
    QVariantList sections;
    // Only non-empty sections are added, so there are 0, 1 or 2 sections. When every service is
    // added, section 0 is the "已添加" one.
    if (!notAdded.isEmpty())
        sections << QVariantMap{{kTitle, QStringLiteral("未添加")}, {kItem, notAdded}};
    if (!added.isEmpty())
        sections << QVariantMap{{kTitle, QStringLiteral("已添加")}, {kItem, added}};
    return sections;
}

void DiscoveryAddAppViewController::disposeWithDataEntry(const QVariantList& records)
{
    m_dataEntry = sectionsOfRecords(records);
    tableView()->reloadData();
}

void DiscoveryAddAppViewController::appStatusChanged()
{
    doApiOpenApplistShowHud(true);
    if (DiscoveryAppDetailViewControllerDelegate* tab = delegate())
        tab->appStatusChanged();
}

// ---- Table ---------------------------------------------------------------------

QVariantMap DiscoveryAddAppViewController::recordAt(const IndexPath& indexPath) const
{
    // QList::value returns a default for an out-of-range index, so a stale index path yields an
    // empty map rather than a crash. didSelectRowAtIndexPath relies on this.
    return m_dataEntry.value(indexPath.section).toMap().value(kItem).toList().value(indexPath.row).toMap();
}

int DiscoveryAddAppViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_dataEntry.size());
}

int DiscoveryAddAppViewController::numberOfRowsInSection(TableView*, int section)
{
    return int(m_dataEntry.value(section).toMap().value(kItem).toList().size());
}

TableViewCell* DiscoveryAddAppViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = static_cast<DiscoveryTableViewCell*>(
        tableView->dequeueReusableCell(discovery::kDiscoveryTableViewCell, indexPath));
    cell->setRecord(recordAt(indexPath));
    return cell;
}

double DiscoveryAddAppViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double DiscoveryAddAppViewController::heightForHeaderInSection(TableView*, int)
{
    return 28;
}

double DiscoveryAddAppViewController::heightForFooterInSection(TableView* tableView, int section)
{
    // Only the last section gets an 18-point footer; the others get almost none. With two
    // sections, section 1 gets 18 and section 0 gets 0.01.
    return section == numberOfSectionsInTableView(tableView) - 1 ? 18 : 0.01;
}

QWidget* DiscoveryAddAppViewController::viewForHeaderInSection(TableView*, int section)
{
    auto* header = new View;
    header->setBackgroundColor(SystemColors::groupTableViewBackgroundColor());
    auto* label = new Label(m_dataEntry.value(section).toMap().value(kTitle).toString(), header);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(Font::systemFont(14));
    label->setTextColor(Qt::gray);
    // The label is inset 10 points, like the separator inset set in viewDidLoad, and is as tall as
    // the 28-point header height.
    label->setFrame(QRectF(10, 0, view()->width() - 10, 28));
    return header;
}

QWidget* DiscoveryAddAppViewController::viewForFooterInSection(TableView*, int)
{
    return discovery::clearSectionView();
}

void DiscoveryAddAppViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Deselects first, so the row is not left highlighted even when nothing is pushed.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap record = recordAt(indexPath);
    NavigationController* navigation = navigationController();
    if (record.isEmpty() || !navigation)
        return;
    auto* detail = new DiscoveryAppDetailViewController;
    detail->setAppInfo(record);
    // forAdd is the inverse of "is_added": a service not yet added opens with the add button.
    detail->setForAdd(!boolValue(record.value(discovery::kIsAdded)));
    // The detail screen calls appStatusChanged here after a successful add or stop.
    detail->setDelegate(this);
    navigation->pushViewController(detail, true);
}
