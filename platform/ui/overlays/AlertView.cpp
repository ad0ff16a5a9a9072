/*
 * Builds a rounded card centred in its host, with an optional title, message and text field above
 * one button per title, the cancel title first when one is given. The constructor creates the
 * parts, and layoutCard sizes the card from the text and stacks or pairs the buttons. show lays
 * the card out, presents it and announces it. Every button, and Return or Esc through keyCommand,
 * ends in dismissWithClickedButtonIndex, which runs the completion once with the index and then
 * removes the alert.
 */
#include "platform/ui/overlays/AlertView.h"

#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/Localization.h"
#include "platform/ui/kernel/View.h"

namespace platform {

namespace {
// The card is 270 wide, and its content is inset 16 on each side, leaving 238.
const int kWidth = 270;
const int kButtonHeight = 44;
}

AlertView::AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
                     const QStringList& otherButtonTitles, Completion completion, QWidget* host)
    : OverlayView(host), m_completion(std::move(completion))
{
    setObjectName("AlertView");
    setDimColor(QColor(0, 0, 0, 100));
    auto* card = new View(this);
    card->setBackgroundColor(QColor(248, 248, 248));
    Layer::setCornerRadius(card, 12);
    Layer::setMasksToBounds(card, true);
    m_card = card;
    m_title = new Label(title, card);
    m_title->setFont(Font::boldSystemFont(17));
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_title->setNumberOfLines(0);
    m_title->setVisible(!title.isEmpty());
    m_message = new Label(message, card);
    m_message->setFont(Font::systemFont(13));
    m_message->setTextAlignment(Qt::AlignHCenter);
    m_message->setNumberOfLines(0);
    m_message->setVisible(!message.isEmpty());

    // An empty cancel title means no cancel button, and the other buttons then start at index 0.
    // For example, cancel "Cancel" with others {"Delete"} gives Delete index 1; with no cancel,
    // Delete is index 0.
    if (!cancelButtonTitle.isEmpty()) {
        m_hasCancel = true;
        m_titles << cancelButtonTitle;
    }
    m_titles << otherButtonTitles;
    for (int i = 0; i < m_titles.size(); ++i) {
        auto* b = new Button(Button::System, card);
        b->setTitle(m_titles[i]);
        b->setTitleColor(QColor(0, 122, 255));
        b->setTitleFont(i == 0 && m_hasCancel ? Font::boldSystemFont(17) : Font::systemFont(17));
        // The captured index matches the title's position in m_titles.
        b->addTarget([this, i] { dismissWithClickedButtonIndex(i); });
        m_buttons << b;
    }
}

AlertView* AlertView::showWithTitle(const QString& title, const QString& message,
                                    const QString& cancelButtonTitle,
                                    const QStringList& otherButtonTitles, Completion completion)
{
    auto* a = new AlertView(title, message, cancelButtonTitle, otherButtonTitles,
                            std::move(completion));
    a->show();
    return a;
}

AlertView* AlertView::showMessage(const QString& message)
{
    return showWithTitle(Localization::localizedString(QStringLiteral("Alert")), message,
                         Localization::localizedString(QStringLiteral("OK")), {});
}

QString AlertView::title() const
{
    return m_title->text();
}

QString AlertView::message() const
{
    return m_message->text();
}

void AlertView::setAlertViewStyle(Style style)
{
    if (style == StyleDefault) {
        // Other styles reuse one field and only switch its secure entry.
        delete m_field;
        m_field = nullptr;
    } else {
        if (!m_field) {
            m_field = new TextField(m_card);
            m_field->setBorderStyle(TextField::BorderRoundedRect);
            m_field->setFont(Font::systemFont(14));
        }
        m_field->setSecureTextEntry(style == StyleSecureTextInput);
    }
    layoutCard();
}

TextField* AlertView::textFieldAtIndex(int index) const
{
    return index == 0 ? m_field : nullptr;
}

void AlertView::show()
{
    layoutCard();
    present();
    // The field takes the keys so the user can type at once.
    if (m_field)
        m_field->becomeFirstResponder();
    Accessibility::announce(this);
}

void AlertView::layoutCard()
{
    const int inner = kWidth - 32;
    int y = 20;
    auto place = [&](Label* l) {
        // A label is skipped only when it is both hidden and empty.
        if (!l->isVisible() && l->text().isEmpty())
            return;
        const QSizeF s = Font::boundingSize(l->text(), l->font(), QSizeF(inner, 1000));
        // Each label gets its text height plus 2, and the next row starts 6 below that height. For
        // a 20.3 text height, the label is 23 tall and y advances by 27.
        l->setGeometry(16, y, inner, qCeil(s.height()) + 2);
        y += qCeil(s.height()) + 6;
    };
    place(m_title);
    place(m_message);
    if (m_field) {
        // The field sits 4 below the text and is 28 tall, taking 38 of height in all.
        m_field->setGeometry(16, y + 4, inner, 28);
        y += 38;
    }
    y += 14;
    // Exactly two buttons share one row of 135 and 135. With cancel, it is on the left.
    const bool sideBySide = m_buttons.size() == 2;
    if (sideBySide) {
        m_buttons[0]->setGeometry(0, y, kWidth / 2, kButtonHeight);
        m_buttons[1]->setGeometry(kWidth / 2, y, kWidth - kWidth / 2, kButtonHeight);
        y += kButtonHeight;
    } else {
        // Other buttons first, cancel at the bottom.
        QList<Button*> order = m_buttons;
        if (m_hasCancel && !order.isEmpty())
            order.append(order.takeFirst());
        for (Button* b : order) {
            b->setGeometry(0, y, kWidth, kButtonHeight);
            y += kButtonHeight;
        }
    }
    // y now equals the card's height, so the card is centred both ways.
    m_card->setGeometry((width() - kWidth) / 2, (height() - y) / 2, kWidth, y);
    // Hairlines between the buttons.
    for (Button* b : m_buttons)
        Layer::setBorder(b, QColor(0, 0, 0, 40), 0.5);
}

// Return presses the first button after cancel (the one the alert offers),
// else the only one; Esc the cancel button, or the only one.
bool AlertView::keyCommand(QKeyEvent* event)
{
    // With two or more buttons Return presses index 1, with one it presses index 0, and with none
    // it does nothing. A lone "OK" button answers both Return and Esc.
    const int preferred = m_buttons.size() > 1 ? 1 : m_buttons.isEmpty() ? -1 : 0;
    const int cancel = m_hasCancel ? 0 : m_buttons.size() == 1 ? 0 : -1;
    return buttonKeys(event, m_buttons, preferred, cancel);
}

void AlertView::dismissWithClickedButtonIndex(int index)
{
    // A second tap or key after the first is ignored.
    if (m_done)
        return;
    m_done = true;
    View::endEditing(this);
    hide();
    // Moving the completion out means it runs at most once and is not kept. The alert stays valid
    // during the call because removal only deletes it later.
    auto completion = std::move(m_completion);
    if (completion)
        completion(this, index);
    removeFromHost();
}

} // namespace platform
