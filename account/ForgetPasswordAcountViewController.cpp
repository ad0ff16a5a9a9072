/*
 * Drives step 1 of password recovery. The getters build the widgets lazily, initialSubViews
 * parents them to the view, and viewWillLayoutSubviews places them from the view width. The next
 * button is enabled only while the account field holds text. Tapping it sends the account to the
 * server, and the reply's message picks the path: a pass pushes step 2 with the returned phone and
 * this screen's delegate, and the no-phone answer shows an alert that offers to call the returned
 * number.
 */
#include "account/ForgetPasswordAcountViewController.h"

#include "account/AccountFields.h"
#include "account/AccountReply.h"
#include "account/ForgetPasswordViewController.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UIViewNIB.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ButtonEnabler.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"

#include <QUrl>

ForgetPasswordAcountViewController::ForgetPasswordAcountViewController(QObject* parent)
    : AccountStepViewController(parent)
{
}

platform::ImageView* ForgetPasswordAcountViewController::phoneTextFieldBg()
{
    // Each getter creates its widget without a parent on the first call and caches it in a
    // QPointer; if that widget is later destroyed, the next call builds a fresh one.
    if (!m_phoneTextFieldBg)
        m_phoneTextFieldBg = new platform::ImageView(
            platform::Image::named(QStringLiteral("shurubj")).resizableWithCapInsets(QMarginsF(15, 15, 15, 15)));
    return m_phoneTextFieldBg;
}

platform::ImageView* ForgetPasswordAcountViewController::phoneImageView()
{
    if (!m_phoneImageView) {
        m_phoneImageView = new platform::ImageView(platform::Image::named(QStringLiteral("zhanghu")));
        m_phoneImageView->setFrame(QRectF(0, 0, 20, 20));
    }
    return m_phoneImageView;
}

platform::ImageView* ForgetPasswordAcountViewController::lineImageViewV()
{
    if (!m_lineImageViewV) {
        m_lineImageViewV = new platform::ImageView(platform::Image::named(QStringLiteral("xian40.png")));
        m_lineImageViewV->setFrame(QRectF(0, 0, 1, 15));
    }
    return m_lineImageViewV;
}

platform::TextField* ForgetPasswordAcountViewController::usernameTextField()
{
    if (!m_usernameTextField) {
        platform::TextField* field =
            account::makeFormField(QStringLiteral("输入学号/身份证"), 43, platform::Font::systemFont(18));
        field->setObjectName(QStringLiteral("usernameTextField"));
        m_usernameTextField = field;
    }
    return m_usernameTextField;
}

platform::Button* ForgetPasswordAcountViewController::actionButton()
{
    if (!m_actionButton) {
        auto* button = new platform::Button(platform::Button::System);
        button->setTitle(QStringLiteral("下一步"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::fontWithName(QStringLiteral("HelveticaNeue-thin"), 20));
        // The same stretched image serves the normal and the highlighted state, so a press does
        // not change the background; the grey image marks the state ButtonEnabler switches off.
        const platform::Image blue =
            platform::Image::named(QStringLiteral("user_button_blue30x30")).stretchableWithLeftCapWidth(20, 20);
        button->setBackgroundImage(blue);
        button->setBackgroundImage(blue, platform::Button::Highlighted);
        button->setBackgroundImage(platform::Image::named(QStringLiteral("user_button_gray30x30.png"))
                                       .resizableWithCapInsets(QMarginsF(15, 15, 15, 15)),
                                   platform::Button::Disabled);
        setCornerRadius(button, 5);
        button->addTarget([this] { actionButtonTouched(); });
        m_actionButton = button;
        setDefaultButton(button);
    }
    return m_actionButton;
}

void ForgetPasswordAcountViewController::initialSubViews()
{
    // Every getter is called here, so this is where the lazy widgets are created and get the view
    // as their parent.
    for (QWidget* v : std::initializer_list<QWidget*>{phoneTextFieldBg(), phoneImageView(), lineImageViewV(),
                                                      usernameTextField(), actionButton()}) {
        v->setParent(view());
        v->show();
    }
}

void ForgetPasswordAcountViewController::viewDidLoad()
{
    AccountStepViewController::viewDidLoad();
    setTitle(QStringLiteral("忘记密码"));
    view()->setBackgroundColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#f8f8f8")));
    initialSubViews();
    setupForDismissKeyboard(this);
    // Keeps the button disabled while the account field is empty and enables it as soon as it
    // holds any text.
    platform::ButtonEnabler::bindAllNonEmpty(actionButton(), {usernameTextField()});
}

void ForgetPasswordAcountViewController::viewWillLayoutSubviews()
{
    const qreal W = view()->width();
    // With a view width of 375 the box is (20, 25, 335, 45), centred at y 47.5. The icon sits at x
    // 25 and the separator at x 50; the field starts at x 56 and spans 355 - 51 - 15 = 289 points.
    const QRectF box(20, 25, W - 40, 45);
    phoneTextFieldBg()->setFrame(box);
    const QRectF icon(box.left() + 5, box.center().y() - 10, 20, 20);
    phoneImageView()->setFrame(icon);
    const QRectF line(icon.right() + 5, box.center().y() - 7.5, 1, 15);
    lineImageViewV()->setFrame(line);
    const qreal fieldHeight = usernameTextField()->height();
    // The field keeps its own height and is only centred vertically on the box.
    const QRectF field(line.right() + 5, box.center().y() - fieldHeight / 2, box.right() - line.right() - 15,
                       fieldHeight);
    usernameTextField()->setFrame(field);
    // The button takes the box's width and starts 25 points below the field.
    actionButton()->setFrame(QRectF(box.left(), field.bottom() + 25, box.width(), 45));
}

void ForgetPasswordAcountViewController::actionButtonTouched()
{
    view()->endEditing();
    doApiAjaxSystemForgetPwCheckAcount();
}

void ForgetPasswordAcountViewController::doApiAjaxSystemForgetPwCheckAcount()
{
    // Also ends editing itself, so a direct call closes the keyboard before the overlay appears.
    view()->endEditing();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<ForgetPasswordAcountViewController> self(this);
    KXAPIManager::apiAjaxSystemForgetPwCheckAcountWithAcount(
        usernameTextField()->text(),
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            // The overlay is hidden before the lifetime check, so it never stays up when the reply
            // arrives after the screen is gone.
            busy.hide();
            if (!self)
                return;
            const std::optional<QVariantMap> envelope = account::succeededEnvelope(error, reply);
            // A failed request or an unsuccessful envelope stops here, and no step is taken.
            if (!envelope)
                return;
            const QString msg = account::replyMessage(*envelope);
            // ReturnObj feeds both branches: step 2's phone field on a pass, and the alert and
            // dialer when no phone is bound.
            const QString number = platform::availableStringValue(envelope->value(QStringLiteral("ReturnObj")));
            // Only these two exact messages lead anywhere; any other message leaves the screen as
            // it is.
            if (msg == QStringLiteral("验证通过"))
                self->retievePasswordWithPhoneNumber(number);
            else if (msg == QStringLiteral("未绑定手机号"))
                self->showAlertWithPhoneNumber(number);
        });
}

void ForgetPasswordAcountViewController::retievePasswordWithPhoneNumber(const QString& phoneNumber)
{
    // Step 2 is created without a parent; when there is no navigation controller to push it on, it
    // is deleted here instead of being left behind.
    auto* next = new ForgetPasswordViewController;
    next->setDelegate(delegate());
    // Step 2's phone field is built by its getter, so its text can be set before step 2's view
    // loads.
    next->phoneTextField()->setText(phoneNumber);
    // Step 2 sends this account text, not the phone, with its own requests.
    next->setUsername(usernameTextField()->text());
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

void ForgetPasswordAcountViewController::showAlertWithPhoneNumber(const QString& phoneNumber)
{
    const QString title =
        QStringLiteral("抱歉，该账号还未绑定手机号，无法找回，你可以联系客服人员找回密码。\n电话：%1").arg(phoneNumber);
    // The callback captures only the number and calls the static phoneCall, so it holds no pointer
    // to this controller and still works after the screen is gone.
    platform::AlertView::showWithTitle(title, QString(), QStringLiteral("取消"), {QStringLiteral("联系客服")},
                                       [phoneNumber](platform::AlertView* alert, int index) {
                                           // Any button other than cancel, here the single 联系客服,
                                           // goes to phoneCall, which still filters the number.
                                           if (index != alert->cancelButtonIndex())
                                               phoneCall(phoneNumber);
                                       });
}

void ForgetPasswordAcountViewController::phoneCall(const QString& phoneNumber)
{
    // The number comes from the server: only a phone number reaches the dialer.
    if (!GVGlobalConfig::isDiallablePhoneNumber(phoneNumber))
        return;
    platform::OpenUrl::openURL(QUrl(QStringLiteral("tel:%1").arg(phoneNumber)));
}
