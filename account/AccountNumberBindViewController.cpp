/*
 * Shows the binding state of an outside account in one row. Each time the screen appears it
 * fetches the bind info, stores the reply's ReturnObj in m_dataInfo, reloads the table and tells
 * the delegate. A tap on the cell's button reaches the controller, which acts as each cell's
 * delegate. Depending on the state, the controller unbinds the account (asking first for the
 * academic-affairs account) or pushes BindingViewController to bind it. A successful unbind
 * fetches the info again. Every reply first hides its busy overlay. Replies reach the controller
 * only through a QPointer checked before use.
 */
#include "account/AccountNumberBindViewController.h"

#include "account/AccountReply.h"
#include "account/BindingViewController.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/scrolling/TableView.h"

namespace {

// Registered in viewDidLoad and used again when dequeuing, so the two must stay the same string.
const QString kCellIdentifier = QStringLiteral("AccountNumberBindTableViewCell");

// The data source knows two outside accounts; the list shows the first only.
struct Account {
    // The row's visible title.
    const char* title;
    // Key in m_dataInfo whose boolean value tells whether this account is bound.
    const char* boundKey;
    // Key in m_dataInfo holding the bound account's user name.
    const char* nameKey;
    // Chooses which of the jwch/oems bind-type fields an unbind or bind form targets.
    bool jwch;
};
// Indexed by row; tableCellActionBtnTouched rejects rows outside 0–1 and cellForRowAtIndexPath
// clamps them.
const Account kAccounts[2] = {
    {"教务处账号(http://jwch.campus.edu.cn)", "IsBindJwch", "JwchUserName", true},
    {"大物实验账号(http://wlsy.campus.edu.cn)", "IsBindExperiment", "ExperimentUserName", false}};

} // namespace

AccountNumberBindTableViewCell::AccountNumberBindTableViewCell(platform::TableViewCellStyle,
                                                               const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier, parent)
{
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // The cell holds only its two text labels and the button.
    delete imageView();
    // The first call to actionBtn builds the button; it is then placed in the content view so
    // layoutSubviews can position it.
    actionBtn()->setParent(contentView());
    actionBtn()->show();
}

platform::Button* AccountNumberBindTableViewCell::actionBtn()
{
    if (!m_actionBtn) {
        auto* button = new platform::Button(platform::Button::System);
        button->setContentHorizontalAlignment(Qt::AlignRight);
        // Reports the cell and the index path set during its last configuration; with no delegate,
        // a tap does nothing.
        button->addTarget([this] {
            if (m_delegate)
                m_delegate->tableCellActionBtnTouched(this, m_indexPath);
        });
        m_actionBtn = button;
    }
    return m_actionBtn;
}

void AccountNumberBindTableViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // Cleared so a reused cell shows no stale account until cellForRowAtIndexPath fills it again.
    textLabel()->setText(QString());
    detailTextLabel()->setText(QString());
}

void AccountNumberBindTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRectF content = contentView()->rect();
    const qreal middle = content.height() / 2;
    const qreal titleHeight = textLabel()->sizeHint().height();
    const qreal detailHeight = detailTextLabel()->sizeHint().height();
    // In an 80-point row the middle is 40: the title ends at y 35 and the detail starts at y 45.
    // The detail is 90 points narrower than the title to leave room for the button.
    textLabel()->setFrame(QRectF(15, middle - 5 - titleHeight, content.width() - 30, titleHeight));
    const QRectF detail(15, middle + 5, content.width() - 30 - 90, detailHeight);
    detailTextLabel()->setFrame(detail);
    // 80 by 30, 10 points from the right edge and centred on the detail line. In a 375-wide row it
    // starts at x 285.
    actionBtn()->setFrame(QRectF(content.width() - 10 - 80, detail.center().y() - 15, 80, 30));
}

AccountNumberBindViewController::AccountNumberBindViewController(platform::TableViewStyle style, QObject* parent)
    : AccountFormViewController(style, parent)
{
}

void AccountNumberBindViewController::viewDidLoad()
{
    AccountFormViewController::viewDidLoad();
    setTitle(QStringLiteral("账号绑定"));
    platform::TableView* table = tableView();
    table->registerCellClass(kCellIdentifier, [] {
        return new AccountNumberBindTableViewCell(platform::TableViewCellStyle::Subtitle, kCellIdentifier);
    });
}

void AccountNumberBindViewController::viewWillAppear(bool animated)
{
    platform::TableViewController::viewWillAppear(animated);
    // Runs on every appearance, so coming back from the bind form shows the new state.
    doApiGetBindAccountInfo();
}

void AccountNumberBindViewController::doApiGetBindAccountInfo()
{
    // The handle is captured by the reply, which hides the overlay before any early return.
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<AccountNumberBindViewController> self(this);
    // Recorded so that a reply arriving after the student has changed is dropped.
    const QString requester = UserInfoManager::sharedInstance().currentUserId();
    KXAPIManager::apiGetBindAccountInfoCompletionHandler(
        [self, busy, requester](const platform::RequestError& error, const QVariant& reply, bool,
                                const platform::RequestHandle&) {
            busy.hide();
            if (!UserInfoManager::sharedInstance().isCurrentUser(requester))
                return;   // another student's accounts
            // succeededEnvelope has already toasted a network failure or a server refusal.
            const std::optional<QVariantMap> envelope = account::succeededEnvelope(error, reply);
            if (!envelope)
                return;
            // Checked after the toast, so the message still shows when the screen has gone.
            if (!self)
                return;
            self->m_dataInfo = envelope->value(QStringLiteral("ReturnObj")).toMap();
            // Tells callers a fetch has succeeded, since an empty m_dataInfo reads the same as
            // "nothing bound".
            self->m_hasDataInfo = true;
            self->tableView()->reloadData();
            if (self->m_delegate)
                self->m_delegate->dataSourceRefreshed();
        });
}

void AccountNumberBindViewController::doApiBindAccountWithFormEntry(const QVariantMap& formEntry)
{
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<AccountNumberBindViewController> self(this);
    KXAPIManager::apiBindAccountWithFormEntry(
        formEntry,
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            busy.hide();
            const std::optional<QVariantMap> envelope = account::succeededEnvelope(error, reply);
            if (!envelope)
                return;
            // On success the info is fetched again, which redraws the row and tells the delegate.
            if (self)
                self->doApiGetBindAccountInfo();
        });
}

void AccountNumberBindViewController::tableCellActionBtnTouched(AccountNumberBindTableViewCell*,
                                                                const platform::IndexPath& indexPath)
{
    // Only rows 0 and 1 have an entry in kAccounts.
    if (indexPath.row < 0 || indexPath.row > 1)
        return;
    const Account& account = kAccounts[indexPath.row];
    const bool bound = platform::boolValue(m_dataInfo.value(QLatin1String(account.boundKey)));
    // Built for both unbind paths. For row 0 it sets jwchBindType to Revoke and oemsBindType to
    // HaveBind; row 1 swaps the two.
    const QVariantMap revoke{{QStringLiteral("jwchBindType"), account.jwch ? QStringLiteral("Revoke") : QStringLiteral("HaveBind")},
                             {QStringLiteral("oemsBindType"), account.jwch ? QStringLiteral("HaveBind") : QStringLiteral("Revoke")},
                             {QStringLiteral("isNotShowNext"), QStringLiteral("True")}};
    // Only the academic-affairs account asks for confirmation before unbinding.
    if (bound && account.jwch) {
        QPointer<AccountNumberBindViewController> self(this);
        platform::AlertView::showWithTitle(QStringLiteral("提示"), QStringLiteral("是否确定取消绑定"),
                                           QStringLiteral("取消"), {QStringLiteral("确定")},
                                           [self, revoke](platform::AlertView* alert, int index) {
                                               // Any button other than cancel confirms; self is
                                               // checked because the alert can outlive the screen.
                                               if (self && index != alert->cancelButtonIndex())
                                                   self->doApiBindAccountWithFormEntry(revoke);
                                           });
        return;
    }
    // A bound non-jwch account is unbound at once, with no alert.
    if (bound) {
        doApiBindAccountWithFormEntry(revoke);
        return;
    }
    // Not bound: push the bind form set up for this account.
    auto* form = new BindingViewController(platform::TableViewStyle::Grouped);
    form->setForJwch(account.jwch);
    form->setTitle(account.jwch ? QStringLiteral("教务处账号") : QStringLiteral("大物实验账号"));
    // Without a navigation controller nothing would own the form, so it is deleted.
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(form, true);
    else
        delete form;
}

int AccountNumberBindViewController::numberOfRowsInSection(platform::TableView*, int)
{
    // Only the first account in kAccounts is listed.
    return 1;
}

platform::TableViewCell* AccountNumberBindViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                               const platform::IndexPath& indexPath)
{
    // Served by the factory registered in viewDidLoad; qobject_cast gives null for any other cell
    // type.
    auto* cell = qobject_cast<AccountNumberBindTableViewCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    // Clamped so any row reads an entry inside kAccounts.
    const Account& account = kAccounts[qBound(0, indexPath.row, 1)];
    const bool bound = platform::boolValue(m_dataInfo.value(QLatin1String(account.boundKey)));
    cell->setIndexPath(indexPath);
    // The controller receives this cell's button taps.
    cell->setDelegate(this);
    cell->textLabel()->setText(QString::fromUtf8(account.title));
    cell->detailTextLabel()->setText(
        bound ? QStringLiteral("已绑定账号:%1")
                    .arg(platform::availableStringValue(m_dataInfo.value(QLatin1String(account.nameKey))))
              : QStringLiteral("未绑定"));
    // The button title follows the same bound flag that tableCellActionBtnTouched reads on a tap.
    cell->actionBtn()->setTitle(bound ? QStringLiteral("取消绑定") : QStringLiteral("绑定"));
    return cell;
}

double AccountNumberBindViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    return 80;
}
