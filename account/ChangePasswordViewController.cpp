#include "account/ChangePasswordViewController.h"

#include "account/AccountStyle.h"
#include "account/PasswordTextFieldTableViewCell.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonEnabler.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace {

const QString kCellIdentifier = QStringLiteral("PasswordTextFieldTableViewCell");

bool isAcceptedLength(const QString& password)
{
    return password.size() >= 6 && password.size() <= 18;   // UTF-16 units
}

QWidget* clearView()
{
    auto* view = new platform::View;
    view->setBackgroundColor(Qt::transparent);
    return view;
}

} // namespace

ChangePasswordViewController::ChangePasswordViewController(platform::TableViewStyle style, QObject* parent)
    : platform::TableViewController(style, parent)
{
}

platform::Button* ChangePasswordViewController::subBtn()
{
    if (!m_subBtn) {
        auto* button = new platform::Button;
        button->setTitle(QStringLiteral("确定"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::systemFont(18));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("an_view")).stretchableWithLeftCapWidth(20, 20));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("an")).stretchableWithLeftCapWidth(20, 20),
                                   platform::Button::Disabled);
        button->addTarget([this] { submitBtnTouched(); });
        m_subBtn = button;
    }
    return m_subBtn;
}

QWidget* ChangePasswordViewController::footerView()
{
    if (!m_footerView) {
        QWidget* footer = clearView();
        footer->resize(int(view()->width()), 100);
        subBtn()->setParent(footer);
        subBtn()->show();
        m_footerView = footer;
    }
    return m_footerView;
}

void ChangePasswordViewController::viewDidLoad()
{
    setTitle(QStringLiteral("修改密码"));
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    platform::TableView* table = tableView();
    table->setSeparatorColor(account::kGroupTableViewBackground);
    table->registerCellClass(kCellIdentifier, [] { return new PasswordTextFieldTableViewCell(
                                                       platform::TableViewCellStyle::Subtitle, kCellIdentifier); });
    // The table always shows these two rows.
    m_oldPasswordCell = qobject_cast<PasswordTextFieldTableViewCell*>(table->dequeueReusableCell(kCellIdentifier));
    m_passwordCell = qobject_cast<PasswordTextFieldTableViewCell*>(table->dequeueReusableCell(kCellIdentifier));
    m_oldPasswordCell->textField()->setPlaceholderText(QStringLiteral("请输入原密码"));
    m_passwordCell->textField()->setPlaceholderText(QStringLiteral("请输入新密码"));
    table->setTableFooterView(footerView());
    platform::ButtonEnabler::bindAllNonEmpty(subBtn(), {m_oldPasswordCell->textField(), m_passwordCell->textField()});
}

void ChangePasswordViewController::viewWillLayoutSubviews()
{
    const qreal W = view()->width();
    QWidget* footer = footerView();
    if (footer->width() != int(W)) {
        footer->resize(int(W), 100);
        tableView()->setTableFooterView(footer);
    }
    subBtn()->setFrame(QRectF(10, 5, W - 20, 45));
}

int ChangePasswordViewController::numberOfSectionsInTableView(platform::TableView*)
{
    return 1;
}

int ChangePasswordViewController::numberOfRowsInSection(platform::TableView*, int)
{
    return 2;
}

platform::TableViewCell* ChangePasswordViewController::cellForRowAtIndexPath(platform::TableView*,
                                                                            const platform::IndexPath& indexPath)
{
    return indexPath.row == 0 ? static_cast<platform::TableViewCell*>(m_oldPasswordCell)
                              : static_cast<platform::TableViewCell*>(m_passwordCell);
}

double ChangePasswordViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    return 50;
}

double ChangePasswordViewController::heightForHeaderInSection(platform::TableView*, int)
{
    return 18;
}

QWidget* ChangePasswordViewController::viewForHeaderInSection(platform::TableView*, int)
{
    return clearView();
}

double ChangePasswordViewController::heightForFooterInSection(platform::TableView*, int)
{
    return 18;
}

QWidget* ChangePasswordViewController::viewForFooterInSection(platform::TableView*, int)
{
    return clearView();
}

void ChangePasswordViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                           const platform::IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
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
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<ChangePasswordViewController> self(this);
    KXAPIManager::apiChangePasswordWithFormEntry(
        formEntry,
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            busy.hide();
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            showToastMessag(platform::availableStringValue(envelope.value(QStringLiteral("Msg"))));
            if (!self || !platform::boolValue(envelope.value(QStringLiteral("Success"))))
                return;
            if (platform::NavigationController* nav = self->navigationController())
                nav->popViewControllerAnimated(true);
        });
}
