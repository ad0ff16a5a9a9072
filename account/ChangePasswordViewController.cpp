/*
 * Runs the password-change screen. viewDidLoad builds two password rows from the table's reusable
 * cells and hands them to the submit form. The submit action checks both lengths locally, and only
 * then sends the pair to the server under a busy overlay. On a successful reply the controller
 * pops itself off its navigation stack; on failure it stays so the user can retype.
 */
#include "account/ChangePasswordViewController.h"

#include "account/AccountReply.h"
#include "account/PasswordTextFieldTableViewCell.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/scrolling/TableView.h"

namespace {

const QString kCellIdentifier = QStringLiteral("PasswordTextFieldTableViewCell");

bool isAcceptedLength(const QString& password)
{
    // Counts UTF-16 units: "12345" (5) is refused, "123456" (6) passes, and a 19-unit string is
    // refused again.
    return password.size() >= 6 && password.size() <= 18;   // UTF-16 units
}

} // namespace

ChangePasswordViewController::ChangePasswordViewController(platform::TableViewStyle style, QObject* parent)
    : SubmitFormViewController({QStringLiteral("确定"), 5, platform::Button::Custom}, style, parent)
{
}

void ChangePasswordViewController::viewDidLoad()
{
    SubmitFormViewController::viewDidLoad();
    setTitle(QStringLiteral("修改密码"));
    platform::TableView* table = tableView();
    // The factory must be registered before the two dequeues below, which create their cells
    // through it.
    table->registerCellClass(kCellIdentifier, [] { return new PasswordTextFieldTableViewCell(
                                                       platform::TableViewCellStyle::Subtitle, kCellIdentifier); });
    // The table always shows these two rows.
    m_oldPasswordCell = qobject_cast<PasswordTextFieldTableViewCell*>(table->dequeueReusableCell(kCellIdentifier));
    m_passwordCell = qobject_cast<PasswordTextFieldTableViewCell*>(table->dequeueReusableCell(kCellIdentifier));
    m_oldPasswordCell->textField()->setPlaceholderText(QStringLiteral("请输入原密码"));
    m_passwordCell->textField()->setPlaceholderText(QStringLiteral("请输入新密码"));
    // Rows and their text fields are passed in the same order, old password first.
    setFormRows({m_oldPasswordCell, m_passwordCell}, {m_oldPasswordCell->textField(), m_passwordCell->textField()});
}

void ChangePasswordViewController::submitBtnTouched()
{
    const QString oldPassword = m_oldPasswordCell->textField()->text();
    const QString password = m_passwordCell->textField()->text();
    // The current password first, then the new one; only lengths count.
    if (!isAcceptedLength(oldPassword) || !isAcceptedLength(password)) {
        platform::AlertView::showMessage(QStringLiteral("密码必须为6-18位数字或字母"));
        return;
    }
    doApiChangePasswordWithFormEntry({{QStringLiteral("oldPassword"), oldPassword},
                                      {QStringLiteral("newPassword"), password}});
}

void ChangePasswordViewController::doApiChangePasswordWithFormEntry(const QVariantMap& formEntry)
{
    // The overlay handle is copied into the reply callback, which hides it on every reply, even
    // after the controller is gone.
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    // Lets the reply detect that the controller was destroyed meanwhile, in which case the pop is
    // skipped.
    QPointer<ChangePasswordViewController> self(this);
    KXAPIManager::apiChangePasswordWithFormEntry(
        formEntry,
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            busy.hide();
            if (!account::toastReply(error, reply) || !self)
                return;
            if (platform::NavigationController* nav = self->navigationController())
                nav->popViewControllerAnimated(true);
        });
}
