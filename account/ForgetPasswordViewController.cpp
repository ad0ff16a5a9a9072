/*
 * Drives step 2 of password recovery: a white board with three rows (the phone from step 1, the
 * SMS code and the new password), a countdown button that requests the code, an eye button that
 * reveals the password, and a reset button. The getters build the widgets lazily, textFieldBoard
 * parents them to the board, and viewWillLayoutSubviews sets the final frames from the view width.
 * Both the code request and the reset send m_username, which step 1 sets. A successful reset hands
 * the account and new password to the delegate and returns to the navigation root.
 */
#include "account/ForgetPasswordViewController.h"

#include "account/AccountFields.h"
#include "account/AccountReply.h"
#include "account/AccountStyle.h"
#include "account/CodeCountdown.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UIViewNIB.h"
#include "platform/ui/controls/ButtonEnabler.h"
#include "platform/ui/controls/CountdownButton.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/PopupPresenter.h"

namespace {

// The board is three 45-point rows, with row centres at 22.5, 67.5 and 112.5 and dividers at 45
// and 90.
constexpr qreal kBoardHeight = 135;
// Fields are 44 high, so the phone field spans y 0 to 44, the code field 45.5 to 89.5 and the
// password field 91 to 135.
constexpr qreal kFieldHeight = 44;
// The icon spans x 13 to 38 and the separator sits at x 50, so every field starts at x 59.
constexpr qreal kFieldInset = 59;   // icon and separator left of every field

} // namespace

ForgetPasswordViewController::ForgetPasswordViewController(QObject* parent) : AccountStepViewController(parent) {}

// Shared by the three field getters, so all of them get the same height argument and font.
platform::TextField* ForgetPasswordViewController::makeField(const QString& placeholder)
{
    return account::makeFormField(placeholder, 56,
                                  platform::Font::fontWithName(QStringLiteral("HelveticaNeue-thin"), 18));
}

platform::TextField* ForgetPasswordViewController::phoneTextField()
{
    // Like every cached getter here, it builds its widget on the first call, keeps it in a
    // QPointer, and builds a fresh one if that widget has been destroyed.
    if (!m_phoneTextField) {
        m_phoneTextField = makeField(QStringLiteral("手机号"));
        m_phoneTextField->setKeyboardType(platform::TextField::KeyboardPhonePad);
        // The number step 1 found; the student reads it, not edits it.
        m_phoneTextField->setUserInteractionEnabled(false);
    }
    return m_phoneTextField;
}

platform::TextField* ForgetPasswordViewController::codeTextField()
{
    if (!m_codeTextField) {
        m_codeTextField = makeField(QStringLiteral("验证码"));
        m_codeTextField->setKeyboardType(platform::TextField::KeyboardNumberPad);
    }
    return m_codeTextField;
}

platform::TextField* ForgetPasswordViewController::passwordTextField()
{
    if (!m_passwordTextField) {
        m_passwordTextField = makeField(QStringLiteral("新密码"));
        m_passwordTextField->setSecureTextEntry(true);
    }
    return m_passwordTextField;
}

platform::CountdownButton* ForgetPasswordViewController::verificationBtn()
{
    if (!m_verificationBtn) {
        auto* button = new platform::CountdownButton;
        // This 80 by 30 frame is the size viewWillLayoutSubviews reads back when it places the
        // button and sizes the phone field.
        button->setFrame(QRectF(0, 0, 80, 30));
        setCornerRadius(button, 4);
        // The finished callback runs with this controller as context, so it is dropped if the
        // controller is destroyed before the count ends.
        account::setUpCodeCountdown(button, this, [this] { countdownFinished(); });
        button->setTitleFont(platform::Font::systemFont(13));
        const QMarginsF caps(15, 15, 15, 15);
        button->setBackgroundImage(
            platform::Image::named(QStringLiteral("user_button_blue30x30")).resizableWithCapInsets(caps));
        button->setBackgroundImage(
            platform::Image::named(QStringLiteral("user_button_gray30x30")).resizableWithCapInsets(caps),
            platform::Button::Highlighted);
        button->setBackgroundImage(
            platform::Image::named(QStringLiteral("user_button_gray30x30.png")).resizableWithCapInsets(caps),
            platform::Button::Disabled);
        // The button is captured by pointer, so the tap handler disables and starts counting
        // exactly the button this getter cached.
        button->addTarget([this, button] { verificationBtnTouched(button); });
        m_verificationBtn = button;
    }
    return m_verificationBtn;
}

platform::Button* ForgetPasswordViewController::eyeBtn()
{
    if (!m_eyeBtn) {
        auto* button = new platform::Button(platform::Button::System);
        // Its 30 by 30 frame is what the layout reads to size the password field.
        button->setFrame(QRectF(0, 0, 30, 30));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("login_pwd_hide")));
        button->setAccessibleName(QStringLiteral("显示密码"));
        button->addTarget([this] { eyeBtnTouched(); });
        m_eyeBtn = button;
    }
    return m_eyeBtn;
}

platform::Button* ForgetPasswordViewController::actionButton()
{
    if (!m_actionButton) {
        auto* button = new platform::Button(platform::Button::Custom);
        button->setTitle(QStringLiteral("重置密码并登录"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::fontWithName(QStringLiteral("HelveticaNeue-thin"), 20));
        button->setBackgroundImage(
            platform::Image::named(QStringLiteral("user_button_blue30x30")).stretchableWithLeftCapWidth(20, 20));
        button->setBackgroundImage(
            platform::Image::named(QStringLiteral("user_button_gray30x30")).stretchableWithLeftCapWidth(20, 20),
            platform::Button::Highlighted);
        button->setBackgroundImage(platform::Image::named(QStringLiteral("user_button_gray30x30"))
                                       .resizableWithCapInsets(QMarginsF(15, 15, 15, 15)),
                                   platform::Button::Disabled);
        setCornerRadius(button, 5);
        button->addTarget([this] { actionButtonTouched(); });
        m_actionButton = button;
        setDefaultButton(button);
    }
    return m_actionButton;
}

platform::View* ForgetPasswordViewController::vLine()
{
    if (!m_vLine) {
        m_vLine = new platform::View;
        m_vLine->setBackgroundColor(account::kGroupTableViewBackground);
    }
    return m_vLine;
}

platform::View* ForgetPasswordViewController::vLine2()
{
    if (!m_vLine2) {
        m_vLine2 = new platform::View;
        m_vLine2->setBackgroundColor(account::kGroupTableViewBackground);
    }
    return m_vLine2;
}

platform::ImageView* ForgetPasswordViewController::iconWithImageName(const QString& name)
{
    return account::makeFieldIcon(name);
}

platform::View* ForgetPasswordViewController::hLine()
{
    // Unlike the cached getters, this and iconWithImageName return a new widget on every call, one
    // for each board row.
    return account::makeFieldDivider(account::kGroupTableViewBackground);
}

platform::View* ForgetPasswordViewController::textFieldBoard()
{
    if (!m_textFieldBoard) {
        auto* board = new platform::View;
        // The 270 width is provisional; viewWillLayoutSubviews resizes the board to the view
        // width.
        board->setFrame(QRectF(0, 0, 270, kBoardHeight));
        board->setBackgroundColor(Qt::white);
        setCornerRadius(board, 6);
        setBorderLineWithColor(board, account::kGroupTableViewBackground);
        const struct {
            QString icon;
            qreal centreY;
            platform::TextField* field;
        } rows[] = {{QStringLiteral("user_phone.png"), kBoardHeight / 6, phoneTextField()},
                    {QStringLiteral("user_code.png"), kBoardHeight / 2, codeTextField()},
                    {QStringLiteral("user_password.png"), kBoardHeight * 5 / 6, passwordTextField()}};
        // Each row gets an icon centred on the row, a short separator at x 50, and its field,
        // centred on the row and pushed to the board's right edge; the layout later replaces these
        // field frames.
        for (const auto& row : rows) {
            platform::ImageView* icon = iconWithImageName(row.icon);
            icon->setParent(board);
            icon->setFrame(QRectF(13, row.centreY - 12.5, 25, 25));
            platform::View* line = hLine();
            line->setParent(board);
            line->setFrame(QRectF(50, row.centreY - 12, 1, 24));
            row.field->setParent(board);
            QRectF f = row.field->frame();
            f.moveCenter(QPointF(f.center().x(), row.centreY));
            f.moveRight(board->width());
            row.field->setFrame(f);
        }
        // The buttons and the two row dividers are only parented here; their frames come from
        // viewWillLayoutSubviews.
        verificationBtn()->setParent(board);
        eyeBtn()->setParent(board);
        vLine()->setParent(board);
        vLine2()->setParent(board);
        m_textFieldBoard = board;
    }
    return m_textFieldBoard;
}

void ForgetPasswordViewController::initialSubViews()
{
    // Calling the getters here builds the board and, through it, every field and button on it.
    for (QWidget* v : std::initializer_list<QWidget*>{textFieldBoard(), actionButton()}) {
        v->setParent(view());
        v->show();
    }
}

void ForgetPasswordViewController::viewDidLoad()
{
    AccountStepViewController::viewDidLoad();
    setTitle(QStringLiteral("忘记密码"));
    view()->setBackgroundColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#f8f8f8")));
    initialSubViews();
    setupForDismissKeyboard(this);
    // The phone text step 1 put in counts from here on.
    platform::ButtonEnabler::bindAllNonEmpty(actionButton(),
                                             {phoneTextField(), codeTextField(), passwordTextField()});
    // The code button is enabled only while the phone text is exactly 11 UTF-16 units long: a
    // ten-digit text keeps it off, and an eleven-digit one turns it on.
    platform::ButtonEnabler::bind(verificationBtn(), {phoneTextField()},
                                  [](const QStringList& texts) { return texts.first().size() == 11; });
}

void ForgetPasswordViewController::viewWillLayoutSubviews()
{
    const qreal W = view()->width();
    platform::View* board = textFieldBoard();
    // For a view width of 375 the board is 355 wide. The phone field is 355 - 59 - 80 - 5 = 211
    // wide, the code field 296, and the password field 355 - 59 - 30 - 5 = 261.
    const qreal bw = W - 20;
    board->setFrame(QRectF(10, 20, bw, kBoardHeight));
    const qreal codeW = verificationBtn()->width();
    const qreal eyeW = eyeBtn()->width();
    const QRectF phone(kFieldInset, 0, bw - kFieldInset - codeW - 5, kFieldHeight);
    phoneTextField()->setFrame(phone);
    codeTextField()->setFrame(QRectF(kFieldInset, kBoardHeight / 2 - kFieldHeight / 2, bw - kFieldInset, kFieldHeight));
    const QRectF password(kFieldInset, kBoardHeight - kFieldHeight, bw - kFieldInset - eyeW - 5, kFieldHeight);
    passwordTextField()->setFrame(password);
    // Half a point is the phone's thinnest line; here one point is.
    vLine()->setFrame(QRectF(0, kBoardHeight / 3 - 0.5, bw, 1));
    vLine2()->setFrame(QRectF(0, kBoardHeight * 2 / 3 - 0.5, bw, 1));
    const qreal codeH = verificationBtn()->height();
    // Both buttons sit 5 points from the board's right edge, centred on their field; with the
    // numbers above, the code button lands at (270, 7) and the eye at (320, 98).
    verificationBtn()->setFrame(QRectF(bw - 5 - codeW, phone.center().y() - codeH / 2, codeW, codeH));
    const qreal eyeH = eyeBtn()->height();
    eyeBtn()->setFrame(QRectF(bw - 5 - eyeW, password.center().y() - eyeH / 2, eyeW, eyeH));
    // The reset button starts 20 points below the board, at y 20 + 135 + 20 = 175.
    actionButton()->setFrame(QRectF(10, board->frame().bottom() + 20, bw, 45));
}

void ForgetPasswordViewController::verificationBtnTouched(platform::CountdownButton* button)
{
    // The request goes out with m_username, the account from step 1, not with the phone text.
    doApiAjaxSystemForgetPwSendCode();
    view()->endEditing();
    // The button and the phone field stay locked until countdownFinished runs.
    button->setEnabled(false);
    phoneTextField()->setUserInteractionEnabled(false);
    // The count starts with the tap, whatever the request's fate.
    button->startCountDownWithSecond(kCountdownSeconds);
}

void ForgetPasswordViewController::countdownFinished()
{
    verificationBtn()->setEnabled(true);
    // This also makes the phone field editable, which phoneTextField had switched off when it
    // created the field.
    phoneTextField()->setUserInteractionEnabled(true);
}

void ForgetPasswordViewController::doApiAjaxSystemForgetPwSendCode()
{
    view()->endEditing();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    // No controller pointer is captured: the reply only hides the overlay and shows the reply, so
    // it needs no lifetime check.
    KXAPIManager::apiAjaxSystemForgetPwSendCodeWithAcount(
        m_username, [busy](const platform::RequestError& error, const QVariant& reply, bool,
                           const platform::RequestHandle&) {
            busy.hide();
            account::toastReply(error, reply);
        });
}

void ForgetPasswordViewController::eyeBtnTouched()
{
    view()->endEditing();
    platform::TextField* field = passwordTextField();
    field->setSecureTextEntry(!field->isSecureTextEntry());
    // The image and accessible name follow the new state. While the text is hidden, the button
    // shows login_pwd_hide and offers to show the password; while it is shown, the button offers
    // to hide it.
    eyeBtn()->setBackgroundImage(platform::Image::named(
        field->isSecureTextEntry() ? QStringLiteral("login_pwd_hide") : QStringLiteral("login_pwd_show")));
    eyeBtn()->setAccessibleName(field->isSecureTextEntry() ? QStringLiteral("显示密码") : QStringLiteral("隐藏密码"));
}

void ForgetPasswordViewController::actionButtonTouched()
{
    view()->endEditing();
    // Only the new password is checked here, so 5 units is refused and 6 accepted; the code goes
    // to the server as typed.
    const int length = int(passwordTextField()->text().size());   // UTF-16 units
    if (length < 6 || length > 18) {
        platform::AlertView::showMessage(QStringLiteral("密码长度必须为6-18位数"));
        return;
    }
    doApiAjaxSystemForgetPwCheckCode();
}

void ForgetPasswordViewController::doApiAjaxSystemForgetPwCheckCode()
{
    view()->endEditing();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<ForgetPasswordViewController> self(this);
    // Account, code and new password are read when the request is sent; the callback reads the
    // password again only after a successful reply.
    KXAPIManager::apiAjaxSystemForgetPwCheckCodeWithAcount(
        m_username, codeTextField()->text(), passwordTextField()->text(),
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            busy.hide();
            if (!account::toastReply(error, reply) || !self)
                return;
            // The values are copied out, and the navigation controller is held in a QPointer,
            // before the delegate runs, so nothing later reads through a destroyed controller.
            const QString account = self->m_username;
            const QString password = self->passwordTextField()->text();
            QPointer<platform::NavigationController> nav = self->navigationController();
            // The delegate is stored as a QObject, so only one that also implements
            // ForgetPasswordViewControllerDelegate is told. Any other delegate is skipped, but the
            // stack still returns to the root.
            if (auto* delegate = dynamic_cast<ForgetPasswordViewControllerDelegate*>(self->delegate()))
                delegate->resetPasswordSuccessWithAcount(account, password);
            // The login that the delegate starts may take this stack along.
            if (self && nav)
                nav->popToRootViewControllerAnimated(true);
        });
}

void ForgetPasswordViewController::alertViewWithText(const QString& text)
{
    // The card is the view width minus 40 wide and 200 high, for example 335 by 200 on a view 375
    // wide.
    auto* card = new ForgetPasswordVCAlertView(QRectF(0, 0, view()->width() - 40, 200));
    card->titleLabel()->setText(text);
    // The card keeps this controller as its delegate, so the card's action button runs the method
    // below.
    card->setDelegate(this);
    platform::PopupPresenter::present(card, platform::PopupPresenter::StyleAlert, true);
}

void ForgetPasswordViewController::forgetPasswordVCAlertViewActionBtnTouched(ForgetPasswordVCAlertView*)
{
    // Pops one level only, unlike a successful reset, which returns to the root.
    if (platform::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
