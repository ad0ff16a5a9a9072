/*
 * Shows one service record as a grouped table. A header carries the service's name, icon and state
 * mark, the first section holds its introduction, and a second section, shown only once the
 * service is added, holds an entry row that opens the service's web address. A footer holds the
 * add and stop buttons. m_forAdd decides which button shows, how many sections there are and which
 * state mark appears. After an add or stop request succeeds, the handler flips m_forAdd,
 * refreshSubViewsStatus applies the new state, and tellDelegate notifies the delegate. Header,
 * footer and buttons are built on first access, and request callbacks hold only a weak pointer to
 * the screen.
 */
#include "campus/DiscoveryAppDetailViewController.h"

#include "campus/AppHeaderView.h"
#include "campus/CampusWebScreen.h"
#include "campus/DiscoveryQvTextViewTableViewCell.h"
#include "campus/DiscoveryShared.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UIColorUtil.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/scrolling/TableView.h"

#include <QUrl>

using namespace platform;

namespace {

// Reuse identifiers. The text cell is registered in viewDidLoad, while the entry cell is built by
// hand whenever a dequeue finds none.
const QString kTextCell = QStringLiteral("DiscoveryQvTextViewTableViewCell");
const QString kEnterCell = QStringLiteral("Cell0");
// Used both when the header and footer are built and on every layout pass.
constexpr double kHeaderHeight = 83;
constexpr double kFooterHeight = 100;

// Buttons start hidden; viewDidLoad and refreshSubViewsStatus pick which one shows.
Button* makeStateButton(const QString& title, const QString& background, QWidget* parent)
{
    auto* button = new Button(Button::System, parent);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(Font::systemFont(18));
    // Cap insets keep the image's 20-point corners unscaled when it is stretched to the button's
    // frame.
    button->setBackgroundImage(Image::named(background).resizableWithCapInsets(QMarginsF(20, 20, 20, 20)));
    // Reached with Tab and pressed with Space as well.
    button->setFocusPolicy(Qt::StrongFocus);
    button->hide();
    return button;
}

} // namespace

DiscoveryAppDetailViewController::DiscoveryAppDetailViewController(QObject* parent)
    : TableViewController(TableViewStyle::Grouped, parent)
{
}

AppHeaderView* DiscoveryAppDetailViewController::appHeaderView()
{
    // Built once at the view's width at that moment; viewWillLayoutSubviews resizes it later.
    if (!m_appHeaderView) {
        auto* header = new AppHeaderView;
        header->resize(int(view()->width()), int(kHeaderHeight));
        header->textLabel()->setText(availableStringValue(m_appInfo.value(discovery::kAppName)));
        ImageLoader::shared()->setImageWithURL(header->imageView(),
                                               QUrl(availableStringValue(m_appInfo.value(discovery::kAppIcon))),
                                               Image::named(discovery::kPlaceholderImage));
        // Reads m_forAdd when built, so setForAdd must be called before the first access.
        // refreshSubViewsStatus updates the mark afterwards.
        header->statusIcon()->setImageNamed(stateImageName());
        header->statusIcon()->setAccessibleName(stateText());
        m_appHeaderView = header;
    }
    return m_appHeaderView;
}

View* DiscoveryAppDetailViewController::footerView()
{
    if (!m_footerView) {
        auto* footer = new View;
        footer->setBackgroundColor(Qt::transparent);
        footer->resize(int(view()->width()), int(kFooterHeight));
        // Stored before the buttons are made, so a button created by the next calls gets the
        // footer as its parent. Buttons made earlier are moved into the footer by setParent.
        m_footerView = footer;
        addBtn()->setParent(footer);
        deleteBtn()->setParent(footer);
    }
    return m_footerView;
}

Button* DiscoveryAppDetailViewController::addBtn()
{
    if (!m_addBtn) {
        // m_footerView may still be null here when addBtn() runs before footerView(); footerView()
        // re-parents the button then.
        m_addBtn = makeStateButton(QStringLiteral("添加该服务"), QStringLiteral("discovery_aniu_blue"), m_footerView);
        // Weak, so a press arriving after the screen is gone does nothing.
        QPointer<DiscoveryAppDetailViewController> self(this);
        m_addBtn->addTarget([self] {
            if (self)
                self->addBtnTouched();
        });
    }
    return m_addBtn;
}

Button* DiscoveryAppDetailViewController::deleteBtn()
{
    if (!m_deleteBtn) {
        m_deleteBtn = makeStateButton(QStringLiteral("停用"), QStringLiteral("discovery_aniu_red"), m_footerView);
        QPointer<DiscoveryAppDetailViewController> self(this);
        m_deleteBtn->addTarget([self] {
            if (self)
                self->deleteBtnTouched();
        });
    }
    return m_deleteBtn;
}

void DiscoveryAppDetailViewController::viewDidLoad()
{
    setTitle(QStringLiteral("服务详情"));
    TableView* table = tableView();
    table->setShowsVerticalScrollIndicator(false);
    table->registerClass<DiscoveryQvTextViewTableViewCell>(kTextCell);
    table->setTableHeaderView(appHeaderView());
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    table->setTableFooterView(footerView());
    // Exactly one of the two buttons shows, chosen by m_forAdd. This runs after footerView() has
    // parented both buttons.
    deleteBtn()->setVisible(!m_forAdd);
    addBtn()->setVisible(m_forAdd);
}

void DiscoveryAppDetailViewController::viewWillLayoutSubviews()
{
    const double width = view()->width();
    appHeaderView()->resize(int(width), int(kHeaderHeight));
    footerView()->resize(int(width), int(kFooterHeight));
    // Both buttons share one frame: 10 points in from each side, 20 below the footer's top and 45
    // high. At a width of 375 that is (10, 20, 355, 45) inside the 100-point footer.
    const QRectF frame(10, 20, width - 20, 45);
    addBtn()->setFrame(frame);
    deleteBtn()->setFrame(frame);
}

QString DiscoveryAppDetailViewController::stateImageName() const
{
    return m_forAdd ? QStringLiteral("weitianjia") : QStringLiteral("yitianjia_2");
}

// The words the state mark's picture shows.
QString DiscoveryAppDetailViewController::stateText() const
{
    return m_forAdd ? QStringLiteral("未添加") : QStringLiteral("已添加");
}

QString DiscoveryAppDetailViewController::introduction() const
{
    return availableStringValue(m_appInfo.value(discovery::kIntroduction));
}

void DiscoveryAppDetailViewController::refreshSubViewsStatus()
{
    // Re-applies the state the way viewDidLoad did. reloadData also switches between 1 and 2
    // sections.
    deleteBtn()->setVisible(!m_forAdd);
    addBtn()->setVisible(m_forAdd);
    appHeaderView()->statusIcon()->setImageNamed(stateImageName());
    appHeaderView()->statusIcon()->setAccessibleName(stateText());
    tableView()->reloadData();
}

void DiscoveryAppDetailViewController::tellDelegate()
{
    // Does nothing when the delegate is gone or does not implement the interface.
    if (DiscoveryAppDetailViewControllerDelegate* delegate = discoveryDelegateOf(m_delegate.data()))
        delegate->appStatusChanged();
}

// ---- Adding and stopping --------------------------------------------------------

void DiscoveryAppDetailViewController::addBtnTouched()
{
    doApiOpenAddmyapp();
}

void DiscoveryAppDetailViewController::doApiOpenAddmyapp()
{
    const ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<DiscoveryAppDetailViewController> weak(this);
    KXAPIManager::apiOpenAddmyappWithAppId(
        m_appInfo.value(discovery::kId),
        [weak, busy](const RequestError& error, const QVariant& reply, bool, const RequestHandle&) {
            busy.hide();
            if (!weak)
                return;
            // successfulData has already shown a toast for any failure, and the screen stays
            // unchanged.
            const std::optional<QVariant> address = discovery::successfulData(error, reply);
            if (!address)
                return;
            // The address to enter is the one the server gives for the student.
            weak->m_appInfo.insert(discovery::kAppUrl, availableStringValue(*address));
            showToastMessag(QStringLiteral("添加成功"));
            // The state changes first, then the screen redraws, then the delegate is told so the
            // directory reloads.
            weak->m_forAdd = false;
            weak->refreshSubViewsStatus();
            weak->tellDelegate();
        });
}

void DiscoveryAppDetailViewController::deleteBtnTouched()
{
    QPointer<DiscoveryAppDetailViewController> weak(this);
    // Stopping needs confirmation; any button other than cancel (here only "确定") sends the
    // request.
    AlertView::showWithTitle(QStringLiteral("提示"), QStringLiteral("您确定要停用该服务？"), QStringLiteral("取消"),
                             {QStringLiteral("确定")}, [weak](AlertView* alert, int index) {
                                 if (weak && index != alert->cancelButtonIndex())
                                     weak->doApiOpenDelmyapp();
                             });
}

void DiscoveryAppDetailViewController::doApiOpenDelmyapp()
{
    const ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<DiscoveryAppDetailViewController> weak(this);
    KXAPIManager::apiOpenDelmyappWithAppId(
        m_appInfo.value(discovery::kId),
        [weak, busy](const RequestError& error, const QVariant& reply, bool, const RequestHandle&) {
            busy.hide();
            if (!weak)
                return;
            // On success the reply's data goes unused; only the state flips.
            if (!discovery::successfulData(error, reply))
                return;
            weak->m_forAdd = true;
            weak->refreshSubViewsStatus();
            weak->tellDelegate();
        });
}

// ---- Table ---------------------------------------------------------------------

int DiscoveryAppDetailViewController::numberOfSectionsInTableView(TableView*)
{
    // The entry row's section exists only once the service is on the student's list.
    return m_forAdd ? 1 : 2;
}

int DiscoveryAppDetailViewController::numberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* DiscoveryAppDetailViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Section 0 is the introduction; any other section is the entry row.
    if (indexPath.section == 0) {
        auto* cell = static_cast<DiscoveryQvTextViewTableViewCell*>(tableView->dequeueReusableCell(kTextCell, indexPath));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setAccessoryType(TableViewCellAccessory::None);
        cell->textLabel()->setText(QStringLiteral("服务介绍"));
        cell->setText(introduction());
        // The introduction is drawn text, which the row's labels do not carry.
        cell->setAccessibleName(QStringLiteral("服务介绍, %1").arg(introduction()));
        return cell;
    }
    // A dequeue without an index path can return none; a Value1 cell with a light grey selected
    // background is built then.
    TableViewCell* cell = tableView->dequeueReusableCell(kEnterCell);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Value1, kEnterCell);
        auto* selected = new ImageView(UIColorUtil::color2Image(QColor(242, 242, 242)));
        selected->setContentMode(ImageView::ScaleToFill);
        cell->setSelectedBackgroundView(selected);
    }
    // The title is set on every call, because a reused cell keeps its old text.
    cell->textLabel()->setText(QStringLiteral("进入%1").arg(availableStringValue(m_appInfo.value(discovery::kAppName))));
    cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
    return cell;
}

double DiscoveryAppDetailViewController::heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return DiscoveryQvTextViewTableViewCell::heightForTextAtIndexPathTableView(introduction(), indexPath, tableView);
    return 50;
}

double DiscoveryAppDetailViewController::heightForHeaderInSection(TableView*, int)
{
    return 18;
}

double DiscoveryAppDetailViewController::heightForFooterInSection(TableView*, int)
{
    return 0.01;
}

QWidget* DiscoveryAppDetailViewController::viewForHeaderInSection(TableView*, int)
{
    return discovery::clearSectionView();
}

void DiscoveryAppDetailViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Only the entry row navigates. It uses "app_url", which a successful add may have replaced.
    if (indexPath.section == 1)
        pushBridgeWebScreen(this, availableStringValue(m_appInfo.value(discovery::kAppUrl)));
}
