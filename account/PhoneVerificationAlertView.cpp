/*
 * Builds the two-answer card on AccountAlertCard. Both buttons share one rounded blue style, and
 * each goes through answer, which dismisses the card before telling the delegate whether answer 0
 * or 1 was picked. layoutSubviews stacks the two buttons upward from the bottom edge, under a
 * title area of fixed height.
 */
#include "account/PhoneVerificationAlertView.h"

#include "core/UIViewNIB.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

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

PhoneVerificationAlertView::PhoneVerificationAlertView(const QRectF& frame, QWidget* parent)
    : AccountAlertCard(frame, Qt::AlignLeft, parent)
{
    auto* action = makeAnswerButton(QStringLiteral("我没绑定过该账号，继续绑定"), this);
    action->addTarget([this] { actionButtonTouched(); });
    auto* close = makeAnswerButton(QStringLiteral("我绑定过该账号，换个手机进行绑定"), this);
    close->addTarget([this] { closeBtnTouched(); });
    setButtons(action, close);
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
    // The card closes before the delegate runs; a delegate that is gone is skipped.
    dismiss();
    if (PhoneVerificationAlertViewDelegate* d = delegate())
        d->PhoneVerificationAlertViewActionBtnTouched(this, index);
}

void PhoneVerificationAlertView::layoutSubviews()
{
    const qreal C = width();
    const qreal H = height();
    titleLabel()->setFrame(QRectF(20, 40, C - 40, 70));
    // The close button sits 30 above the bottom and the action button 15 above it: a card 300 high
    // puts them at y 225 and y 165.
    const QRectF close(20, H - 30 - 45, C - 40, 45);
    closeBtn()->setFrame(close);
    actionButton()->setFrame(QRectF(20, close.top() - 15 - 45, C - 40, 45));
}
