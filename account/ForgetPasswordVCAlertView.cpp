#include "account/ForgetPasswordVCAlertView.h"

#include "core/UIViewNIB.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"

ForgetPasswordVCAlertView::ForgetPasswordVCAlertView(const QRectF& frame, QWidget* parent) : platform::View(parent)
{
    setFrame(frame);
    setBackgroundColor(Qt::white);
    setCornerRadius(this, 8);

    m_titleLabel = new platform::Label(this);
    m_titleLabel->setFont(platform::Font::boldSystemFont(18));
    m_titleLabel->setTextColor(Qt::black);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);

    m_actionButton = new platform::Button(platform::Button::Custom, this);
    m_actionButton->setTitle(QStringLiteral("前往登录"));
    m_actionButton->setTitleColor(Qt::white);
    m_actionButton->setTitleFont(platform::Font::fontWithName(QStringLiteral("HelveticaNeue-thin"), 20));
    m_actionButton->setBackgroundImage(
        platform::Image::named(QStringLiteral("btn_blue_1.png")).stretchableWithLeftCapWidth(20, 20));
    m_actionButton->setBackgroundImage(
        platform::Image::named(QStringLiteral("btn_blue_0.png")).stretchableWithLeftCapWidth(20, 20),
        platform::Button::Highlighted);
    setCornerRadius(m_actionButton, 6);
    m_actionButton->addTarget([this] { actionButtonTouched(); });

    m_closeBtn = new platform::Button(platform::Button::System, this);
    m_closeBtn->setBackgroundImage(platform::Image::named(QStringLiteral("close_x")));
    m_closeBtn->setAccessibleName(QStringLiteral("关闭"));
    m_closeBtn->addTarget([this] { closeBtnTouched(); });

    layoutSubviews();
}

void ForgetPasswordVCAlertView::setDelegate(ForgetPasswordVCAlertViewDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

ForgetPasswordVCAlertViewDelegate* ForgetPasswordVCAlertView::delegate() const
{
    return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
}

void ForgetPasswordVCAlertView::actionButtonTouched()
{
    // The card goes first; what the delegate does comes after.
    platform::PopupPresenter::dismissPopupContaining(this);
    if (ForgetPasswordVCAlertViewDelegate* d = delegate())
        d->forgetPasswordVCAlertViewActionBtnTouched(this);
}

void ForgetPasswordVCAlertView::closeBtnTouched()
{
    platform::PopupPresenter::dismissPopupContaining(this);
}

void ForgetPasswordVCAlertView::resizeEvent(QResizeEvent* event)
{
    platform::View::resizeEvent(event);
    layoutSubviews();
}

void ForgetPasswordVCAlertView::layoutSubviews()
{
    const qreal C = width();
    const qreal H = height();
    m_titleLabel->setFrame(QRectF(20, 40, C - 40, 50));
    m_actionButton->setFrame(QRectF(30, H - 30 - 45, C - 60, 45));
    m_closeBtn->setFrame(QRectF(C - 15 - 30, 15, 30, 30));
}
