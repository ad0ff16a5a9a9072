// The senders of one type, from the search's type buttons.
#include "notices/MessageTypeSearchResultViewController.h"

#include "core/GVGlobalConfig.h"
#include "notices/ChatListCell.h"
#include "notices/NoticeGroupList.h"
#include "notices/NoticeTimeText.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "notices/QMDemoParloMessageTableViewControllerDelegate.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/ViewControllerInitialisers.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"

using platform::availableStringValue;

namespace {

constexpr double kTipAspect = 1.608;

QString senderName(const QVariantMap& group)
{
    return availableStringValue(group.value(QStringLiteral("from_info")).toMap().value(QStringLiteral("name")));
}

} // namespace

MessageTypeSearchResultViewController::MessageTypeSearchResultViewController(QObject* parent)
    : platform::TableViewController(platform::TableViewStyle::Plain, parent)
{
}

void MessageTypeSearchResultViewController::setVcDelegate(QMDemoParloMessageTableViewControllerDelegate* delegate)
{
    m_vcDelegate = delegate;
    m_vcDelegateObject = dynamic_cast<QObject*>(delegate);
    m_vcDelegateIsObject = m_vcDelegateObject != nullptr;
}

QMDemoParloMessageTableViewControllerDelegate* MessageTypeSearchResultViewController::vcDelegate() const
{
    return m_vcDelegateIsObject && !m_vcDelegateObject ? nullptr : m_vcDelegate;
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
    platform::TableView* table = tableView();
    if (!m_tipImageView) {
        auto* tip = new platform::ImageView(platform::Image::named(QStringLiteral("non_tip_image.jpg")));
        tip->setAccessibleName(QStringLiteral("暂无通知"));
        table->addSubview(tip);
        tip->hide();
        m_tipImageView = tip;
    }
    // The table may have been laid out again since the picture was made.
    m_tipImageView->setFrame(QRectF(0, 0, table->width(), table->width() * kTipAspect));
    if (m_dataSource.isEmpty()) {
        m_tipImageView->show();
        m_tipImageView->raise();
    } else {
        m_tipImageView->hide();
    }
}

int MessageTypeSearchResultViewController::numberOfRowsInSection(platform::TableView*, int)
{
    return int(m_dataSource.size());
}

platform::TableViewCell* MessageTypeSearchResultViewController::cellForRowAtIndexPath(
    platform::TableView* tableView, const platform::IndexPath& indexPath)
{
    auto* cell = static_cast<ChatListCell*>(tableView->dequeueReusableCell(ChatListCell::kReuseIdentifier, indexPath));
    const QVariantMap group = m_dataSource.value(indexPath.row).toMap();
    const QString name = senderName(group);
    cell->setName(name);
    // Never the sender's picture here: always the tile.
    cell->tagLabel()->show();
    cell->avatarButton()->setBackgroundImage(GVGlobalConfig::colorImageForFirstLetterWithString(name));
    cell->setDetailMsg(availableStringValue(group.value(QStringLiteral("text"))));
    cell->setTime(NoticeTimeText::textForNoticeTime(platform::integerValue(group.value(QStringLiteral("newest_time")))));
    cell->setUnreadCount(NoticeGroupList::unreadCountOf(group));
    cell->setIsTop(NoticeGroupList::isTopOf(group));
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
    platform::ViewController* screen = platform::ViewControllerInitialisers::createByName(
        QStringLiteral("QMDemoParloMessageTableViewController"), QStringLiteral("initWithFromId:dontHaveUnreadCound:"),
        {NoticeGroupList::senderIdOf(group), NoticeGroupList::unreadCountOf(group) <= 0});
    auto* chat = qobject_cast<QMDemoParloMessageTableViewController*>(screen);
    if (!chat) {
        delete screen;
        return;
    }
    chat->setTitle(senderName(group));
    chat->setVcDelegate(vcDelegate());
    chat->setCli_cache(platform::boolValue(group.value(QStringLiteral("cli_cache"))));
    nav->pushViewController(chat, true);
}
