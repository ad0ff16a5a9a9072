/*
 * Builds the header row with a square avatar button, inset 13 pixels, and the name label to its
 * right. The button is created lazily, and its taps go to the delegate, if one is set.
 */
#include "account/UserHeaderTableViewCell.h"

#include "core/GVGlobalConfig.h"
#include "core/UIViewNIB.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

UserHeaderTableViewCell::UserHeaderTableViewCell(platform::TableViewCellStyle, const QString& reuseIdentifier,
                                                 QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier, parent)
{
    setAccessoryType(platform::TableViewCellAccessory::DisclosureIndicator);
    delete imageView();
    delete detailTextLabel();
    textLabel()->setFont(platform::Font::systemFont(20));
    avatarButton()->setParent(contentView());
    avatarButton()->show();
}

platform::Button* UserHeaderTableViewCell::avatarButton()
{
    if (!m_avatarButton) {
        auto* button = new platform::Button(platform::Button::Custom);
        setCornerRadius(button, 5);
        setBorderLineWithColor(button, GVGlobalConfig::colorWithHexString(QStringLiteral("#d5d5d5")));
        button->setAccessibleName(QStringLiteral("头像"));
        // The delegate is checked on each tap, so a tap with no delegate set does nothing.
        button->addTarget([this] {
            if (m_delegate)
                m_delegate->avatarButtonTouched();
        });
        m_avatarButton = button;
    }
    return m_avatarButton;
}

void UserHeaderTableViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    textLabel()->setText(QString());
}

void UserHeaderTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRectF content = contentView()->rect();
    // The avatar is a square 20 less than the content height. For a height of 64, side is 44 at y
    // 10, and the label starts at x 13 + 44 + 13 = 70, vertically centred by its own size hint.
    const qreal side = content.height() - 20;
    avatarButton()->setFrame(QRectF(13, (content.height() - side) / 2, side, side));
    const qreal left = 13 + side + 13;
    const qreal labelHeight = textLabel()->sizeHint().height();
    textLabel()->setFrame(QRectF(left, (content.height() - labelHeight) / 2, content.width() - left, labelHeight));
}
