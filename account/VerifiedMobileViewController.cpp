/*
 * Builds the screen that shows the bound phone number, with a button that starts the change. Its
 * labels and button are made lazily by their getters, attached to the view in viewDidLoad and laid
 * out in viewWillLayoutSubviews. Pressing the button pushes a verification screen with the current
 * number filled in and locked, marked for revoking the old binding.
 */
#include "account/VerifiedMobileViewController.h"

#include "account/AccountStyle.h"
#include "account/PhoneVerificationViewController.h"
#include "core/GVGlobalConfig.h"
#include "core/UIViewNIB.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"

VerifiedMobileViewController::VerifiedMobileViewController(QObject* parent) : platform::ViewController(parent) {}

void VerifiedMobileViewController::setVerifiedPhoneNumber(const QString& number)
{
    m_verifiedPhoneNumber = number;
    // Before phoneLabel() is first called, only the field is set; the label picks up the number
    // when it is created, so the call order does not matter.
    if (m_phoneLabel)
        m_phoneLabel->setText(number);
}

platform::Label* VerifiedMobileViewController::makeLabel(const QString& text, qreal fontSize, qreal height)
{
    auto* label = new platform::Label;
    // Every label is 300 wide and centred. viewWillLayoutSubviews later replaces this frame.
    label->setFrame(QRectF(0, 0, 300, height));
    label->setFont(platform::Font::systemFont(fontSize));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setText(text);
    return label;
}

platform::Label* VerifiedMobileViewController::topLabel()
{
    if (!m_topLabel)
        m_topLabel = makeLabel(QStringLiteral("您已绑定手机号码"), 16, 22);
    return m_topLabel;
}

platform::Label* VerifiedMobileViewController::phoneLabel()
{
    if (!m_phoneLabel) {
        m_phoneLabel = makeLabel(m_verifiedPhoneNumber, 30, 30);
        m_phoneLabel->setTextColor(GVGlobalConfig::colorWithHexString(account::kHighlightHex));
    }
    return m_phoneLabel;
}

platform::Label* VerifiedMobileViewController::bottomLabel()
{
    if (!m_bottomLabel) {
        m_bottomLabel = makeLabel(QStringLiteral("如需更换手机，请联系客服"), 16, 22);
        // Created hidden and never shown by this file.
        m_bottomLabel->hide();
    }
    return m_bottomLabel;
}

platform::Button* VerifiedMobileViewController::subBtn()
{
    if (!m_subBtn) {
        auto* button = new platform::Button(platform::Button::System);
        button->setTitle(QStringLiteral("更换手机号码"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::systemFont(18));
        setCornerRadius(button, 6);
        button->setBackgroundImage(platform::Image::named(QStringLiteral("an_view")).stretchableWithLeftCapWidth(20, 20));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("an")).stretchableWithLeftCapWidth(20, 20),
                                   platform::Button::Disabled);
        button->addTarget([this] { submitBtnTouched(); });
        m_subBtn = button;
    }
    return m_subBtn;
}

void VerifiedMobileViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("手机号码"));
    // An empty-titled back item, so screens pushed from here show a back button without a title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    for (QWidget* v : std::initializer_list<QWidget*>{topLabel(), phoneLabel(), bottomLabel(), subBtn()}) {
        v->setParent(view());
        // The bottom label is parented like the others but skipped here, so it stays hidden.
        if (v != bottomLabel())
            v->show();
    }
}

void VerifiedMobileViewController::viewWillLayoutSubviews()
{
    // Everything hangs off the top label. For W = 375, the labels sit at x 37.5. The top label
    // spans y 30–52 (centre 41), so phoneCentre is 91 and the phone label spans 76–106. The bottom
    // label starts at 130, and the button spans 138.5–183.5, 10 in from each side.
    const qreal W = view()->width();
    const QRectF top((W - 300) / 2, 30, 300, 22);
    topLabel()->setFrame(top);
    const qreal phoneCentre = top.center().y() + 50;
    phoneLabel()->setFrame(QRectF((W - 300) / 2, phoneCentre - 15, 300, 30));
    bottomLabel()->setFrame(QRectF((W - 300) / 2, phoneCentre + 50 - 11, 300, 22));
    subBtn()->setFrame(QRectF(10, phoneCentre + 70 - 22.5, W - 20, 45));
}

void VerifiedMobileViewController::submitBtnTouched()
{
    auto* verify = new PhoneVerificationViewController;
    verify->setTitle(QStringLiteral("更换手机号码"));
    verify->titleLabel()->setText(QStringLiteral("为了保证你的帐号安全，更换手机前请先进行安全验证"));
    verify->phoneTextField()->setText(m_verifiedPhoneNumber);
    // The number being proved is the bound one, so it cannot be edited here.
    verify->phoneTextField()->setUserInteractionEnabled(false);
    verify->setIsForRevoke(true);
    // Without a navigation controller nothing would own the new screen, so it is deleted.
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(verify, true);
    else
        delete verify;
}
