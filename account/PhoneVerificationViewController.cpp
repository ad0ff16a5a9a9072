/*
 * Runs one phone step of the account flow: a code is sent to the number, then the typed code is
 * checked. Subviews are made on first use by their getters, parented and wired in viewDidLoad, and
 * placed in viewWillLayoutSubviews. m_isForRevoke switches both requests to proving the bound
 * number, and a successful check then pushes a new controller to bind another.
 * m_verificationBtnIsSecond keeps the code button off while its countdown runs. A "要求确认" reply
 * opens PhoneVerificationAlertView, and its first answer sends again with "ConfirmBind".
 */
#include "account/PhoneVerificationViewController.h"

#include "account/AccountReply.h"
#include "account/AccountStyle.h"
#include "account/CodeCountdown.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserLogout.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/CountdownButton.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/PopupPresenter.h"

namespace {

// A send reply whose message equals this opens the confirmation card instead of a toast.
const QString kConfirmMarker = QStringLiteral("要求确认");
// Counted in QString characters, so any 11 characters pass, not only digits.
constexpr int kPhoneLength = 11;

// Blue when normal; gray when highlighted (stretched with caps of 20) and when disabled (cap
// insets of 15).
void setButtonBackgrounds(platform::Button* button)
{
    const QMarginsF caps(15, 15, 15, 15);
    const platform::Image gray = platform::Image::named(QStringLiteral("user_button_gray30x30.png"));
    button->setBackgroundImage(
        platform::Image::named(QStringLiteral("user_button_blue30x30.png")).resizableWithCapInsets(caps));
    button->setBackgroundImage(gray.stretchableWithLeftCapWidth(20, 20), platform::Button::Highlighted);
    button->setBackgroundImage(gray.resizableWithCapInsets(caps), platform::Button::Disabled);
}

// The first occurrence of `part` in `text`, as a coloured range.
void addRange(QList<platform::Label::ColoredRange>& ranges, const QString& text, const QString& part,
              const QColor& color)
{
    // An empty part gives no range, because indexOf of an empty string would match at 0. "张三" in
    // "…已绑定张三同学…" gives its first position and a length of 2.
    const qsizetype at = part.isEmpty() ? -1 : text.indexOf(part);
    if (at >= 0)
        ranges << platform::Label::ColoredRange{int(at), int(part.size()), color};
}

} // namespace

PhoneVerificationViewController::PhoneVerificationViewController(QObject* parent) : AccountStepViewController(parent) {}

platform::Label* PhoneVerificationViewController::titleLabel()
{
    // Callers may change the text before the view loads, as gotoBindVC does; the getter creates
    // the label then.
    if (!m_titleLabel) {
        auto* label = new platform::Label;
        label->setFont(platform::Font::boldSystemFont(16));
        label->setTextColor(Qt::black);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setText(QStringLiteral("为了您账号的安全，请输入本人手机号进行验证"));
        m_titleLabel = label;
    }
    return m_titleLabel;
}

platform::TextField* PhoneVerificationViewController::makeField(const QString& placeholder,
                                                               platform::TextField::KeyboardType keyboardType)
{
    auto* field = new platform::TextField;
    field->setBackgroundColor(Qt::transparent);
    field->setBorderStyle(platform::TextField::BorderNone);
    field->setClearButtonMode(platform::TextField::ClearWhileEditing);
    field->setFont(platform::Font::systemFont(15));
    field->setPlaceholderText(placeholder);
    field->setKeyboardType(keyboardType);
    return field;
}

platform::TextField* PhoneVerificationViewController::phoneTextField()
{
    if (!m_phoneTextField)
        m_phoneTextField = makeField(QStringLiteral("手机号码"), platform::TextField::KeyboardPhonePad);
    return m_phoneTextField;
}

platform::TextField* PhoneVerificationViewController::verificationTextField()
{
    if (!m_verificationTextField)
        m_verificationTextField = makeField(QStringLiteral("验证码"), platform::TextField::KeyboardNumberPad);
    return m_verificationTextField;
}

platform::CountdownButton* PhoneVerificationViewController::verificationBtn()
{
    if (!m_verificationBtn) {
        auto* button = new platform::CountdownButton;
        // The shared countdown setup calls countdownFinished when the count ends.
        account::setUpCodeCountdown(button, this, [this] { countdownFinished(); });
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::fontWithName(QStringLiteral("HelveticaNeue-thin"), 17));
        button->setAdjustsFontSizeToFitWidth(true);
        setButtonBackgrounds(button);
        button->addTarget([this] { verificationBtnTouched(); });
        m_verificationBtn = button;
    }
    return m_verificationBtn;
}

platform::Button* PhoneVerificationViewController::submitBtn()
{
    if (!m_submitBtn) {
        auto* button = new platform::Button;
        button->setTitle(QStringLiteral("提交"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::systemFont(18));
        setButtonBackgrounds(button);
        button->addTarget([this] { submitTouched(); });
        m_submitBtn = button;
        // Registered as the screen's default button once, when first made.
        setDefaultButton(button);
    }
    return m_submitBtn;
}

platform::Label* PhoneVerificationViewController::errerTipsLabel()
{
    // Starts hidden; only showErrerTipsWithText shows it.
    if (!m_errerTipsLabel) {
        auto* label = new platform::Label;
        label->setFont(platform::Font::systemFont(16));
        label->setTextColor(Qt::red);
        label->setBackgroundColor(Qt::transparent);
        label->setText(QStringLiteral("请填写准确手机号"));
        label->hide();
        m_errerTipsLabel = label;
    }
    return m_errerTipsLabel;
}

platform::ImageView* PhoneVerificationViewController::makeImageView(const QString& name, const QSizeF& size)
{
    auto* view = new platform::ImageView(platform::Image::named(name));
    view->setFrame(QRectF(QPointF(), size));
    return view;
}

platform::ImageView* PhoneVerificationViewController::phoneTextFieldBg()
{
    if (!m_phoneTextFieldBg)
        m_phoneTextFieldBg = new platform::ImageView(platform::Image::named(QStringLiteral("textfield_bg_border2_30x30.png"))
                                                         .resizableWithCapInsets(QMarginsF(15, 15, 15, 15)));
    return m_phoneTextFieldBg;
}

platform::ImageView* PhoneVerificationViewController::verificationTextFieldBg()
{
    if (!m_verificationTextFieldBg)
        m_verificationTextFieldBg = new platform::ImageView(
            platform::Image::named(QStringLiteral("textfield_bg_border2_30x30.png"))
                .resizableWithCapInsets(QMarginsF(15, 15, 15, 15)));
    return m_verificationTextFieldBg;
}

platform::ImageView* PhoneVerificationViewController::phoneImageView()
{
    if (!m_phoneImageView)
        m_phoneImageView = makeImageView(QStringLiteral("user_phone"), QSizeF(20, 20));
    return m_phoneImageView;
}

platform::ImageView* PhoneVerificationViewController::verificationImageView()
{
    if (!m_verificationImageView)
        m_verificationImageView = makeImageView(QStringLiteral("user_code"), QSizeF(20, 20));
    return m_verificationImageView;
}

platform::ImageView* PhoneVerificationViewController::lineImageViewV()
{
    if (!m_lineImageViewV)
        m_lineImageViewV = makeImageView(QStringLiteral("xian40.png"), QSizeF(1, 15));
    return m_lineImageViewV;
}

platform::ImageView* PhoneVerificationViewController::lineImageViewV2()
{
    if (!m_lineImageViewV2)
        m_lineImageViewV2 = makeImageView(QStringLiteral("xian40.png"), QSizeF(1, 15));
    return m_lineImageViewV2;
}

void PhoneVerificationViewController::viewDidLoad()
{
    AccountStepViewController::viewDidLoad();
    view()->setBackgroundColor(account::kGroupTableViewBackground);
    // Only the tab shell's mandatory screen can sign out: it has no other way out.
    if (m_isShowing)
        navigationItem()->setRightBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(
            QStringLiteral("退出"), this, [this] { logoutBarButtonItemTouched(); }));

    // Each getter creates its view on first call, so this list creates all twelve and puts them in
    // the view; only the error label stays hidden.
    for (QWidget* v : std::initializer_list<QWidget*>{
             titleLabel(), phoneTextFieldBg(), phoneImageView(), lineImageViewV(), phoneTextField(),
             verificationBtn(), verificationTextFieldBg(), verificationImageView(), lineImageViewV2(),
             verificationTextField(), errerTipsLabel(), submitBtn()}) {
        v->setParent(view());
        if (v != errerTipsLabel())
            v->show();
    }

    // The code button follows the phone field only; "提交" follows both.
    connect(phoneTextField(), &platform::TextField::editingChanged, this, [this] { evaluateVerificationBtn(); });
    // "提交" needs an 11-character phone and a non-empty code: "12345678901" with "1" enables it,
    // while a 10-character phone does not.
    auto evaluateSubmit = [this] {
        submitBtn()->setEnabled(phoneTextField()->text().size() == kPhoneLength
                                && !verificationTextField()->text().isEmpty());
    };
    connect(phoneTextField(), &platform::TextField::editingChanged, this, evaluateSubmit);
    connect(verificationTextField(), &platform::TextField::editingChanged, this, evaluateSubmit);
    // Both rules run once now, so the two buttons start disabled on empty fields.
    evaluateVerificationBtn();
    evaluateSubmit();
}

void PhoneVerificationViewController::evaluateVerificationBtn()
{
    // An 11-character phone is not enough while a countdown runs: the flag keeps the button off
    // until countdownFinished.
    verificationBtn()->setEnabled(phoneTextField()->text().size() == kPhoneLength && !m_verificationBtnIsSecond);
}

void PhoneVerificationViewController::viewWillLayoutSubviews()
{
    const qreal W = view()->width();
    const QRectF heading(10, 20, W - 20, 20);
    titleLabel()->setFrame(heading);
    // With a width of 375 the heading spans y 20 to 40 and the code button sits at x 295, y 60, 70
    // by 40.
    const QRectF codeButton(W - 10 - 70, heading.bottom() + 20, 70, 40);
    verificationBtn()->setFrame(codeButton);

    // A frame with its icon, divider and field from left to right.
    auto placeRow = [](const QRectF& frame, platform::ImageView* bg, platform::ImageView* icon,
                       platform::ImageView* divider, platform::TextField* field) {
        bg->setFrame(frame);
        // For the phone frame at x 10 the icon spans x 15 to 35, the divider sits at x 40 and the
        // field starts at x 46, running to the frame's right edge.
        const QRectF iconFrame(frame.left() + 5, frame.center().y() - 10, 20, 20);
        icon->setFrame(iconFrame);
        const QRectF dividerFrame(iconFrame.right() + 5, frame.center().y() - 7.5, 1, 15);
        divider->setFrame(dividerFrame);
        field->setFrame(QRectF(dividerFrame.right() + 5, frame.top(), frame.right() - dividerFrame.right() - 5,
                               frame.height()));
    };
    // Centred on the code button and ending 10 before it: with the button at x 295 the frame is x
    // 10, y 60, 275 wide.
    const QRectF phoneFrame(10, codeButton.center().y() - 20, codeButton.left() - 20, 40);
    placeRow(phoneFrame, phoneTextFieldBg(), phoneImageView(), lineImageViewV(), phoneTextField());
    // Full width, 10 below the phone row: y 110 in the 375-wide example, and "提交" then lands at y
    // 168.
    const QRectF codeFrame(10, phoneFrame.bottom() + 10, W - 20, 40);
    placeRow(codeFrame, verificationTextFieldBg(), verificationImageView(), lineImageViewV2(),
             verificationTextField());

    const QRectF codeField = verificationTextField()->frame();
    errerTipsLabel()->setFrame(QRectF(codeField.left(), codeField.bottom() + 10, codeField.width(), 22));
    submitBtn()->setFrame(QRectF(10, codeFrame.bottom() + 18, W - 20, 40));
}

void PhoneVerificationViewController::verificationBtnTouched()
{
    // The bind type follows m_isForRevoke: "Revoke" or "Bind".
    doApiNewUsercenterBindMobileSendCodeWithBindType(m_isForRevoke ? QStringLiteral("Revoke")
                                                                   : QStringLiteral("Bind"));
}

void PhoneVerificationViewController::doApiNewUsercenterBindMobileSendCodeWithBindType(const QString& bindType)
{
    // Editing ends before the request so the keyboard is closed while the overlay shows.
    view()->endEditing();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    // Revoking proves the bound number, which the server knows.
    const QString number = m_isForRevoke ? QString() : phoneTextField()->text();
    QPointer<PhoneVerificationViewController> self(this);
    KXAPIManager::apiAjaxSystemBindTelSendCodeWithBindTelephone(
        number, bindType,
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            busy.hide();
            // Only an envelope that succeededEnvelope accepts goes on; otherwise the overlay is
            // just hidden.
            const std::optional<QVariantMap> envelope = account::succeededEnvelope(error, reply);
            if (!envelope)
                return;
            const QString msg = account::replyMessage(*envelope);
            // A toast is shown for any other message, even after the controller has gone.
            const bool confirm = msg == kConfirmMarker;
            if (!confirm)
                showToastMessag(msg);
            if (!self)
                return;
            if (confirm)
                self->alertViewWithInfo(envelope->value(QStringLiteral("ReturnObj")).toMap());
            // Every accepted send starts the countdown, a confirmation reply included.
            self->setVerificationBtnDisable(self->verificationBtn());
        });
}

void PhoneVerificationViewController::setVerificationBtnDisable(platform::CountdownButton* button)
{
    button->setEnabled(false);
    // Set before the count starts so phone edits during it cannot re-enable the button through
    // evaluateVerificationBtn.
    m_verificationBtnIsSecond = true;
    // A second start while counting restarts the one countdown.
    button->startCountDownWithSecond(kCountdownSeconds);
}

void PhoneVerificationViewController::countdownFinished()
{
    // Enabled whatever the phone field holds; its next edit applies the rule again.
    verificationBtn()->setEnabled(true);
    m_verificationBtnIsSecond = false;
}

void PhoneVerificationViewController::alertViewWithInfo(const QVariantMap& info)
{
    // A card 40 narrower than the view and 300 high, filled from the reply's "ReturnObj".
    auto* card = new PhoneVerificationAlertView(QRectF(0, 0, view()->width() - 40, 300));
    const QString number = platform::availableStringValue(info.value(QStringLiteral("BindTelephone")));
    const QString name = platform::availableStringValue(info.value(QStringLiteral("Name")));
    const QString question = QStringLiteral("手机号%1已绑定%2同学账号，你是否之前绑定该账号？").arg(number, name);
    const QColor highlight = GVGlobalConfig::colorWithHexString(account::kHighlightHex);
    QList<platform::Label::ColoredRange> ranges;
    // The first match of the name and of the number are coloured; an empty value colours nothing.
    addRange(ranges, question, name, highlight);
    addRange(ranges, question, number, highlight);
    card->titleLabel()->setAttributedText(question, ranges);
    // The card keeps this controller as a weak delegate.
    card->setDelegate(this);
    platform::PopupPresenter::present(card, platform::PopupPresenter::StyleAlert, true);
}

void PhoneVerificationViewController::PhoneVerificationAlertViewActionBtnTouched(PhoneVerificationAlertView*,
                                                                                 int index)
{
    // The first answer asks again, while the first request's count runs on.
    if (index == 0)
        doApiNewUsercenterBindMobileSendCodeWithBindType(QStringLiteral("ConfirmBind"));
}

void PhoneVerificationViewController::submitTouched()
{
    hideErrerTips();
    doApiNewUsercenterBindMobile();
}

void PhoneVerificationViewController::doApiNewUsercenterBindMobile()
{
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    // Captured when the request starts, so the reply is handled by the mode it was sent in.
    const bool revoke = m_isForRevoke;
    QPointer<PhoneVerificationViewController> self(this);
    KXAPIManager::apiAjaxSystemBindTelCheckCodeWithBindCode(
        verificationTextField()->text(), revoke,
        [self, busy, revoke](const platform::RequestError& error, const QVariant& reply, bool,
                             const platform::RequestHandle&) {
            busy.hide();
            const std::optional<QVariantMap> envelope = account::succeededEnvelope(error, reply);
            if (!envelope)
                return;
            const QString msg = account::replyMessage(*envelope);
            // A successful revoke goes straight to the bind screen, with no toast.
            if (revoke) {
                if (self)
                    self->gotoBindVC();
                return;
            }
            showToastMessag(msg);
            if (!self)
                return;
            // The tab shell's screen is dismissed; a pushed one returns to the navigation root.
            if (self->m_isShowing) {
                self->dismissSelf();
            } else if (platform::NavigationController* nav = self->navigationController()) {
                nav->popToRootViewControllerAnimated(true);
            }
        });
}

void PhoneVerificationViewController::gotoBindVC()
{
    auto* bind = new PhoneVerificationViewController;
    bind->setTitle(QStringLiteral("绑定手机号码"));
    // Changed before the new view loads; that view's load then parents this label with the new
    // text.
    bind->titleLabel()->setText(QStringLiteral("请输入您要绑定的手机号码"));
    // Without a navigation controller the new screen is deleted instead of leaking.
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(bind, true);
    else
        delete bind;
}

void PhoneVerificationViewController::dismissSelf()
{
    QPointer<PhoneVerificationViewController> self(this);
    // The flag is cleared only once the dismissal has finished, and only while the controller
    // still lives.
    dismissViewControllerAnimated(true, [self] {
        if (self)
            self->m_isShowing = false;
    });
}

void PhoneVerificationViewController::hideErrerTips()
{
    // Text is cleared as well as hidden, so the next show starts from the text it is given.
    errerTipsLabel()->setText(QString());
    errerTipsLabel()->hide();
}

void PhoneVerificationViewController::showErrerTipsWithText(const QString& text)
{
    errerTipsLabel()->setText(text);
    errerTipsLabel()->show();
}

void PhoneVerificationViewController::logoutBarButtonItemTouched()
{
    platform::AlertView::showWithTitle(QStringLiteral("确定退出?"), QString(), QStringLiteral("取消"),
                                       {QStringLiteral("退出")}, [](platform::AlertView* alert, int index) {
                                           // Any button other than cancel signs out.
                                           if (index != alert->cancelButtonIndex())
                                               UserLogout::logout();
                                       });
}
