#include "account/PhoneVerificationAlertView.h"

#include "core/UIViewNIB.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"

namespace {

platform::Button* makeAnswerButton(const QString& title, QWidget* parent)
{
    auto* button = new platform::Button(platform::Button::System, parent);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(platform::Font::systemFont(14));
    const platform::Image blue =
        platform::Image::named(QStringLiteral("user_button_blue30x30")).stretchableWithLeftCapWidth(20, 20);
    button->setBackgroundImage(blue);
    button->setBackgroundImage(blue, platform::Button::Highlighted);
    setCornerRadius(button, 6);
    return button;
}

} // namespace

PhoneVerificationAlertView::PhoneVerificationAlertView(const QRectF& frame, QWidget* parent) : platform::View(parent)
{
    setFrame(frame);
    setBackgroundColor(Qt::white);
    setCornerRadius(this, 8);

    m_titleLabel = new platform::Label(this);
    m_titleLabel->setFont(platform::Font::boldSystemFont(18));
    m_titleLabel->setTextColor(Qt::black);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(Qt::AlignLeft);

    m_actionButton = makeAnswerButton(QStringLiteral("我没绑定过该账号，继续绑定"), this);
    m_actionButton->addTarget([this] { actionButtonTouched(); });
    m_closeBtn = makeAnswerButton(QStringLiteral("我绑定过该账号，换个手机进行绑定"), this);
    m_closeBtn->addTarget([this] { closeBtnTouched(); });

    layoutSubviews();
}

void PhoneVerificationAlertView::setDelegate(PhoneVerificationAlertViewDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

PhoneVerificationAlertViewDelegate* PhoneVerificationAlertView::delegate() const
{
    return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
}

void PhoneVerificationAlertView::actionButtonTouched()
{
    answer(0);
}

void PhoneVerificationAlertView::closeBtnTouched()
{
    answer(1);
}

void PhoneVerificationAlertView::answer(int index)
{
    platform::PopupPresenter::dismissPopupContaining(this);
    if (PhoneVerificationAlertViewDelegate* d = delegate())
        d->PhoneVerificationAlertViewActionBtnTouched(this, index);
}

void PhoneVerificationAlertView::resizeEvent(QResizeEvent* event)
{
    platform::View::resizeEvent(event);
    layoutSubviews();
}

void PhoneVerificationAlertView::layoutSubviews()
{
    const qreal C = width();
    const qreal H = height();
    m_titleLabel->setFrame(QRectF(20, 40, C - 40, 70));
    const QRectF close(20, H - 30 - 45, C - 40, 45);
    m_closeBtn->setFrame(close);
    m_actionButton->setFrame(QRectF(20, close.top() - 15 - 45, C - 40, 45));
}
