/*
 * The bind form for one outside account. viewDidLoad takes two cells from the table's reuse queue,
 * one for the account name and one for the password. It hands both to SubmitFormViewController as
 * rows and as the fields the "确认绑定" button waits for, so the button is enabled only while both
 * hold text. doBindingBtnTouched builds the form entry for either account, depending on m_forJwch,
 * and posts it. When the bind succeeds, the delegate hears of it and the form pops itself.
 */
#include "account/BindingViewController.h"

#include "account/AccountReply.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"

namespace {

const QString kCellIdentifier = QStringLiteral("BindingTableViewCell");

} // namespace

BindingTableViewCell::BindingTableViewCell(platform::TableViewCellStyle, const QString& reuseIdentifier,
                                           QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier, parent)
{
    // The style argument is ignored and the cell never shows a selection highlight.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // The cell keeps only its title label and the text field added below.
    delete imageView();
    delete detailTextLabel();
    textLabel()->setFont(platform::Font::systemFont(20));
    textField()->setParent(contentView());
    textField()->show();
}

platform::TextField* BindingTableViewCell::textField()
{
    // Built on first use, so the constructor, prepareForReuse and layoutSubviews all reach the
    // same field.
    if (!m_textField) {
        auto* field = new platform::TextField;
        field->setPlaceholderText(QStringLiteral("请输入"));
        field->setBorderStyle(platform::TextField::BorderNone);
        field->setBackgroundColor(Qt::transparent);
        field->setClearButtonMode(platform::TextField::ClearWhileEditing);
        m_textField = field;
    }
    return m_textField;
}

void BindingTableViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    textLabel()->setText(QString());
    // Cleared on reuse so no typed name or password carries over to another row.
    textField()->setText(QString());
}

void BindingTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRectF content = contentView()->rect();
    const qreal labelHeight = textLabel()->sizeHint().height();
    // In a 50-point row with a 24-point label, the label sits at y 13 and spans x 15–65.
    const QRectF label(15, (content.height() - labelHeight) / 2, 50, labelHeight);
    textLabel()->setFrame(label);
    const qreal left = label.right() + 10;
    // The field starts at x 75, ends 10 points from the right edge and takes the row's full
    // height, centred on the label: 25 − 25 gives y 0.
    textField()->setFrame(QRectF(left, label.center().y() - content.height() / 2,
                                 content.width() - label.right() - 20, content.height()));
}

BindingViewController::BindingViewController(platform::TableViewStyle style, QObject* parent)
    : SubmitFormViewController({QStringLiteral("确认绑定"), 20, platform::Button::System}, style, parent)
{
}

void BindingViewController::viewDidLoad()
{
    SubmitFormViewController::viewDidLoad();
    platform::TableView* table = tableView();
    table->registerCellClass(kCellIdentifier, [] {
        return new BindingTableViewCell(platform::TableViewCellStyle::Subtitle, kCellIdentifier);
    });
    // Both cells come from the factory just registered and are kept for the life of the screen
    // rather than dequeued per row.
    m_nameCell = qobject_cast<BindingTableViewCell*>(table->dequeueReusableCell(kCellIdentifier));
    m_passwordCell = qobject_cast<BindingTableViewCell*>(table->dequeueReusableCell(kCellIdentifier));
    m_nameCell->textLabel()->setText(QStringLiteral("账号:"));
    m_passwordCell->textLabel()->setText(QStringLiteral("密码:"));
    // The password is masked as it is typed.
    m_passwordCell->textField()->setSecureTextEntry(true);
    // Both fields show the same placeholder: a screen reader needs their titles.
    m_nameCell->textField()->setAccessibleName(QStringLiteral("账号"));
    m_passwordCell->textField()->setAccessibleName(QStringLiteral("密码"));
    // The same two fields serve as rows and as the button's condition, so the button waits for
    // both.
    setFormRows({m_nameCell, m_passwordCell}, {m_nameCell->textField(), m_passwordCell->textField()});
}

void BindingViewController::doBindingBtnTouched()
{
    // Name and password go as typed: the outside system checks them itself.
    const QString name = m_nameCell->textField()->text();
    const QString password = m_passwordCell->textField()->text();
    // isNotShowNext is "True" for both accounts.
    QVariantMap form{{QStringLiteral("isNotShowNext"), QStringLiteral("True")}};
    // The chosen account gets BindNew plus its own name and password fields; the other account is
    // sent as HaveBind so it keeps its state.
    if (m_forJwch) {
        form.insert(QStringLiteral("jwchBindType"), QStringLiteral("BindNew"));
        form.insert(QStringLiteral("oemsBindType"), QStringLiteral("HaveBind"));
        form.insert(QStringLiteral("jwchAccName"), name);
        form.insert(QStringLiteral("jwchAccPassword"), password);
    } else {
        form.insert(QStringLiteral("jwchBindType"), QStringLiteral("HaveBind"));
        form.insert(QStringLiteral("oemsBindType"), QStringLiteral("BindNew"));
        form.insert(QStringLiteral("oemsAccName"), name);
        form.insert(QStringLiteral("oemsAccPassword"), password);
    }
    doApiBindAccountWithFormEntry(form);
}

void BindingViewController::doApiBindAccountWithFormEntry(const QVariantMap& formEntry)
{
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<BindingViewController> self(this);
    // Recorded so that a reply arriving after the student has changed is ignored.
    const QString requester = UserInfoManager::sharedInstance().currentUserId();
    KXAPIManager::apiBindAccountWithFormEntry(
        formEntry,
        [self, busy, requester](const platform::RequestError& error, const QVariant& reply, bool,
                                const platform::RequestHandle&) {
            busy.hide();
            if (!UserInfoManager::sharedInstance().isCurrentUser(requester))
                return;   // bound for a student who has signed out
            // toastReply has shown the network or server message; a failure ends here, and a
            // success needs the screen to still exist.
            if (!account::toastReply(error, reply) || !self)
                return;
            // The delegate hears of the bind before the form pops.
            if (self->m_delegate)
                self->m_delegate->bindingSuccess();
            // The delegate may have taken the form off the stack already.
            if (!self)
                return;
            // Pops only if the form is still in a navigation stack.
            if (platform::NavigationController* nav = self->navigationController())
                nav->popViewControllerAnimated(true);
        });
}
