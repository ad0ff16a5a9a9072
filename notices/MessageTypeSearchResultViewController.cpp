// The senders of one type, from the search's type buttons.
#include "notices/MessageTypeSearchResultViewController.h"

#include "core/GVGlobalConfig.h"
#include "notices/ChatListCell.h"
#include "notices/EmptyListPicture.h"
#include "notices/NoticeGroupList.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"

using platform::availableStringValue;

namespace {

QString senderName(const QVariantMap& group)
{
    return availableStringValue(group.value(QStringLiteral("from_info")).toMap().value(QStringLiteral("name")));
}

} // namespace

MessageTypeSearchResultViewController::MessageTypeSearchResultViewController(QObject* parent)
    : platform::TableViewController(platform::TableViewStyle::Plain, parent)
{
}

void MessageTypeSearchResultViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    view()->setBackgroundColor(Qt::white);
    platform::TableView* table = tableView();
    table->setBackgroundColor(platform::SystemColors::groupTableViewBackgroundColor());
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    table->setTableFooterView(new platform::View);
    table->registerCellClass(ChatListCell::kReuseIdentifier, [] {
        return new ChatListCell(platform::TableViewCellStyle::Value1, ChatListCell::kReuseIdentifier);
    });
}

void MessageTypeSearchResultViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    showTipIfNeeded();
}

void MessageTypeSearchResultViewController::showTipIfNeeded()
{
    showEmptyListPicture(tableView(), m_tipImageView, m_dataSource.isEmpty(), QStringLiteral("暂无通知"));
}

int MessageTypeSearchResultViewController::numberOfRowsInSection(platform::TableView*, int)
{
    return int(m_dataSource.size());
}

platform::TableViewCell* MessageTypeSearchResultViewController::cellForRowAtIndexPath(
    platform::TableView* tableView, const platform::IndexPath& indexPath)
{
    auto* cell = static_cast<ChatListCell*>(tableView->dequeueReusableCell(ChatListCell::kReuseIdentifier, indexPath));
    cell->setGroup(m_dataSource.value(indexPath.row).toMap());
    // Never the sender's picture here: always the tile.
    cell->tagLabel()->show();
    cell->avatarButton()->setBackgroundImage(GVGlobalConfig::colorImageForFirstLetterWithString(cell->name()));
    return cell;
}

double MessageTypeSearchResultViewController::heightForRowAtIndexPath(platform::TableView* tableView,
                                                                      const platform::IndexPath& indexPath)
{
    return ChatListCell::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

void MessageTypeSearchResultViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                                    const platform::IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap group = m_dataSource.value(indexPath.row).toMap();
    platform::NavigationController* nav = navigationController();
    if (group.isEmpty() || !nav)
        return;
    auto* chat = QMDemoParloMessageTableViewController::createByName(
        QStringLiteral("initWithFromId:dontHaveUnreadCound:"),
        {NoticeGroupList::senderIdOf(group), NoticeGroupList::unreadCountOf(group) <= 0});
    if (!chat)
        return;
    chat->setTitle(senderName(group));
    chat->setVcDelegate(vcDelegate());
    chat->setCli_cache(platform::boolValue(group.value(QStringLiteral("cli_cache"))));
    nav->pushViewController(chat, true);
}
