/*
 * Builds the recovery card's two buttons as children, hands them to the base card through
 * setButtons, and places them in layoutSubviews. The action button dismisses the card and then
 * notifies the delegate; the close button only dismisses.
 */
#include "account/ForgetPasswordVCAlertView.h"

#include "core/UIViewNIB.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

ForgetPasswordVCAlertView::ForgetPasswordVCAlertView(const QRectF& frame, QWidget* parent)
    : AccountAlertCard(frame, Qt::AlignHCenter, parent)
{
    auto* action = new platform::Button(platform::Button::Custom, this);
    action->setTitle(QStringLiteral("前往登录"));
    action->setTitleColor(Qt::white);
    action->setTitleFont(platform::Font::fontWithName(QStringLiteral("HelveticaNeue-thin"), 20));
    action->setBackgroundImage(
        platform::Image::named(QStringLiteral("btn_blue_1.png")).stretchableWithLeftCapWidth(20, 20));
    action->setBackgroundImage(
        platform::Image::named(QStringLiteral("btn_blue_0.png")).stretchableWithLeftCapWidth(20, 20),
        platform::Button::Highlighted);
    setCornerRadius(action, 6);
    action->addTarget([this] { actionButtonTouched(); });

    auto* close = new platform::Button(platform::Button::System, this);
    close->setBackgroundImage(platform::Image::named(QStringLiteral("close_x")));
    close->setAccessibleName(QStringLiteral("关闭"));
    close->addTarget([this] { closeBtnTouched(); });

    setButtons(action, close);
}

void ForgetPasswordVCAlertView::actionButtonTouched()
{
    // The card is dismissed first; the delegate is told afterwards, and only if it is still set.
    dismiss();
    if (ForgetPasswordVCAlertViewDelegate* d = delegate())
        d->forgetPasswordVCAlertViewActionBtnTouched(this);
}

void ForgetPasswordVCAlertView::closeBtnTouched()
{
    dismiss();
}

void ForgetPasswordVCAlertView::layoutSubviews()
{
    // For a 335 by 200 card, the title is (20, 40, 295, 50), the action button (30, 125, 275, 45),
    // and the close button (290, 15, 30, 30) in the top-right corner.
    const qreal C = width();
    const qreal H = height();
    titleLabel()->setFrame(QRectF(20, 40, C - 40, 50));
    actionButton()->setFrame(QRectF(30, H - 30 - 45, C - 60, 45));
    closeBtn()->setFrame(QRectF(C - 15 - 30, 15, 30, 30));
}
