/*
 * Builds the base of the account screens' pop-up card. The constructor gives it a white frame with
 * 8-point rounded corners and a bold 18-point title label that can wrap. The subclass passes its
 * two buttons to setButtons, which lays them out at once. After that, each resize lays them out
 * again. dismiss removes whichever pop-up holds the card.
 */
#include "account/AccountAlertCard.h"

#include "core/UIViewNIB.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/overlays/PopupPresenter.h"

AccountAlertCard::AccountAlertCard(const QRectF& frame, Qt::Alignment titleAlignment, QWidget* parent)
    : platform::View(parent)
{
    setFrame(frame);
    setBackgroundColor(Qt::white);
    setCornerRadius(this, 8);

    m_titleLabel = new platform::Label(this);
    m_titleLabel->setFont(platform::Font::boldSystemFont(18));
    m_titleLabel->setTextColor(Qt::black);
    // Zero lines lets a long title wrap instead of being cut to one line.
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(titleAlignment);
}

void AccountAlertCard::setButtons(platform::Button* actionButton, platform::Button* closeBtn)
{
    m_actionButton = actionButton;
    m_closeBtn = closeBtn;
    // setButtons is called from the subclass's constructor, so the subclass's own layoutSubviews
    // runs here; the card's constructor could not call this pure virtual method.
    layoutSubviews();
}

void AccountAlertCard::resizeEvent(QResizeEvent* event)
{
    platform::View::resizeEvent(event);
    // A resize can come before the subclass has made its buttons.
    if (m_actionButton && m_closeBtn)
        layoutSubviews();
}

void AccountAlertCard::dismiss()
{
    platform::PopupPresenter::dismissPopupContaining(this);
}
