// The favourites list: records from the "collect" file, cards, removal.
#include "notices/UserCollectTableViewController.h"

#include "core/GVGlobalConfig.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "notices/EmptyListPicture.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/EditMenu.h"


namespace {

// Height of the transparent header and footer above and below the cards.
constexpr double kSectionSpacing = 18;

// A record's class decides both its cell class and its height formula.
bool isTextRecord(const UserCollectMessage& record)
{
    return dynamic_cast<const UserCollectTextMessage*>(&record) != nullptr;
}


} // namespace

UserCollectTableViewController::UserCollectTableViewController(QObject* parent)
    : platform::TableViewController(platform::TableViewStyle::Grouped, parent)
{
}

// Type 1 gives a text record, with text and no picture. Type 2 gives an article, with msg_text and
// msg_img. Any other type is skipped, so row numbers need not match positions in the file.
QList<std::shared_ptr<UserCollectMessage>> UserCollectTableViewController::dataEntry2MessageEntry(
    const QVariantList& items)
{
    QList<std::shared_ptr<UserCollectMessage>> records;
    for (const QVariant& entry : items) {
        const QVariantMap item = entry.toMap();
        const QVariantMap notice = item.value(QStringLiteral("notice")).toMap();
        const QVariantMap text = notice.value(QStringLiteral("mulit_text")).toMap();
        const QString sender = platform::availableStringValue(
            notice.value(QStringLiteral("from_info")).toMap().value(QStringLiteral("name")));
        // The record's time comes from the item's createtime.
        const QDateTime time = QMDemoParloMessageTableViewController::noticeTime(item.value(QStringLiteral("createtime")));
        std::shared_ptr<UserCollectMessage> record;
        switch (platform::integerValue(notice.value(QStringLiteral("type")))) {
        case 1:
            record = std::make_shared<UserCollectTextMessage>(
                sender, platform::availableStringValue(text.value(QStringLiteral("text"))), QString(), time);
            break;
        case 2:
            record = std::make_shared<UserCollectMessage>(
                sender, platform::availableStringValue(text.value(QStringLiteral("msg_text"))),
                platform::availableStringValue(text.value(QStringLiteral("msg_img"))), time);
            break;
        default:
            continue;
        }
        // The whole stored item is kept: the cell reads its icon, and the controller reads its
        // action and id.
        record->dataInfo = item;
        records.append(record);
    }
    return records;
}

void UserCollectTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    setTitle(QStringLiteral("收藏"));
    platform::TableView* table = tableView();
    // The identifiers match each record's cellClassString, which cellForRowAtIndexPath uses to
    // choose.
    table->registerCellClass(UserCollectMessage::cellClassString(), [] { return new UserCollectTableViewCell; });
    table->registerCellClass(UserCollectTextMessage::cellClassString(),
                             [] { return new UserCollectTextTableViewCell; });
    // Cards draw their own hairlines, so the table draws no separators.
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    // Pages pushed from here show a back button with no title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
}

void UserCollectTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // The file is read again on every appearance, so changes made elsewhere show.
    reloadEntries(KXDataCacheManager::collectEntrys());
}

void UserCollectTableViewController::reloadEntries(const QVariantList& items)
{
    // Records are replaced before the reload and before the empty-list picture, which both read
    // m_entries.
    m_entries = dataEntry2MessageEntry(items);
    tableView()->reloadData();
    showTipsIfNeccesary();
}

void UserCollectTableViewController::showTipsIfNeccesary()
{
    // Passes whether the list is empty, with "暂无收藏" as the empty-list text.
    showEmptyListPicture(tableView(), m_tipImageView, m_entries.isEmpty(), QStringLiteral("暂无收藏"));
}

std::shared_ptr<UserCollectMessage> UserCollectTableViewController::recordAt(const platform::IndexPath& indexPath) const
{
    // Only section 0 has rows; any other section or an out-of-range row gives null, which every
    // caller checks.
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_entries.size())
        return nullptr;
    return m_entries.at(indexPath.row);
}

int UserCollectTableViewController::numberOfRowsInSection(platform::TableView*, int)
{
    // The count is the same for any section asked.
    return int(m_entries.size());
}

platform::TableViewCell* UserCollectTableViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                                const platform::IndexPath& indexPath)
{
    const std::shared_ptr<UserCollectMessage> record = recordAt(indexPath);
    // A missing record falls back to the article identifier.
    const QString identifier = record && isTextRecord(*record) ? UserCollectTextMessage::cellClassString()
                                                               : UserCollectMessage::cellClassString();
    // The cast relies on both registered classes being UserCollectTableViewCell.
    auto* cell = static_cast<UserCollectTableViewCell*>(tableView->dequeueReusableCell(identifier, indexPath));
    // Reused cells may have served another row, so the index path and delegate are set every time.
    cell->setIndexPath(indexPath);
    cell->setDelegate(this);
    // The cell takes the table's colour, so the margin around the card matches the table.
    cell->setBackgroundColor(tableView->backgroundColor());
    if (record)
        cell->configureCellWithMessage(*record);
    return cell;
}

double UserCollectTableViewController::heightForRowAtIndexPath(platform::TableView*,
                                                               const platform::IndexPath& indexPath)
{
    const std::shared_ptr<UserCollectMessage> record = recordAt(indexPath);
    // A row with no record gets no height.
    if (!record)
        return 0;
    return isTextRecord(*record) ? UserCollectTextTableViewCell::heightForObject(*record)
                                 : UserCollectTableViewCell::heightForObject(*record);
}

double UserCollectTableViewController::heightForHeaderInSection(platform::TableView*, int)
{
    return kSectionSpacing;
}

double UserCollectTableViewController::heightForFooterInSection(platform::TableView*, int)
{
    return kSectionSpacing;
}

QWidget* UserCollectTableViewController::viewForHeaderInSection(platform::TableView*, int)
{
    // A new transparent view is returned on each call.
    auto* clear = new platform::View;
    clear->setBackgroundColor(Qt::transparent);
    return clear;
}

QWidget* UserCollectTableViewController::viewForFooterInSection(platform::TableView* tableView, int section)
{
    return viewForHeaderInSection(tableView, section);
}

void UserCollectTableViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                             const platform::IndexPath& indexPath)
{
    // Only the card opens; a tap on the margin hides a shown menu.
    platform::EditMenu::sharedMenu()->setMenuVisible(false, true);
    // The row is deselected with animation.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void UserCollectTableViewController::scrollViewWillBeginDragging(platform::TableView*)
{
    // The menu is hidden when dragging starts, so it does not stay behind as its card scrolls
    // away.
    if (platform::EditMenu::sharedMenu()->isMenuVisible())
        platform::EditMenu::sharedMenu()->setMenuVisible(false, true);
}

void UserCollectTableViewController::listCellBgBtnTouchedAtIndexPath(UserCollectTableViewCell*,
                                                                    const platform::IndexPath& indexPath)
{
    const std::shared_ptr<UserCollectMessage> record = recordAt(indexPath);
    platform::NavigationController* nav = navigationController();
    if (!record || !nav)
        return;
    // An article pushes its page when one can be built from the stored item; a text record opens
    // its action only if mulit_text has one.
    if (!isTextRecord(*record)) {
        if (platform::ViewController* page =
                QMDemoParloMessageTableViewController::articlePageForItem(record->dataInfo, record->msTitle))
            nav->pushViewController(page, true);
        return;
    }
    const QVariantMap text =
        record->dataInfo.value(QStringLiteral("notice")).toMap().value(QStringLiteral("mulit_text")).toMap();
    if (GVGlobalConfig::dicHaveValueForKey(text, QStringLiteral("action")))
        QMDemoParloMessageTableViewController::openNoticeAction(text.value(QStringLiteral("action")).toMap(), this);
}

void UserCollectTableViewController::listCellFavoritesTouchedAtIndexPath(UserCollectTableViewCell*,
                                                                        const platform::IndexPath& indexPath)
{
    const std::shared_ptr<UserCollectMessage> record = recordAt(indexPath);
    if (!record)
        return;
    // The file is read again here rather than using m_entries, which lacks skipped items; the item
    // is found by its id.
    QVariantList stored = KXDataCacheManager::collectEntrys();
    const QVariant found =
        KXDataCacheManager::collectItemInCollectEntryByNewsItemId(stored, record->dataInfo.value(QStringLiteral("id")));
    // removeOne drops the first equal item; if none is found, the list is saved unchanged.
    if (found.isValid())
        stored.removeOne(found);
    KXDataCacheManager::saveCollectEntrys(stored);
    showSuccess(QStringLiteral("取消收藏"));
    // The list is rebuilt from the saved list without reading the file again.
    reloadEntries(stored);
}
