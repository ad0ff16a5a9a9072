/*
 * Builds a table row with a borderless, transparent password field and an eye button at its right
 * edge. Touching the eye flips the field between hidden and shown text, and renames the button
 * after the action it would do next. prepareForReuse empties the field, and layoutSubviews sizes
 * both to the content view.
 */
#include "account/PasswordTextFieldTableViewCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/View.h"

PasswordTextFieldTableViewCell::PasswordTextFieldTableViewCell(platform::TableViewCellStyle,
                                                               const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier, parent)
{
    // The row is only its field and eye: no selection look, no accessory,
    // and the standard image and text labels are never made.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setAccessoryType(platform::TableViewCellAccessory::None);

    m_textField = new platform::TextField(contentView());
    m_textField->setBorderStyle(platform::TextField::BorderNone);
    m_textField->setBackgroundColor(Qt::transparent);
    m_textField->setPlaceholderText(QStringLiteral("请输入"));
    m_textField->setSecureTextEntry(true);

    m_eyeBtn = new platform::Button(platform::Button::Custom, contentView());
    m_eyeBtn->setBackgroundImage(platform::Image::named(QStringLiteral("regist_eye")));
    m_eyeBtn->setAccessibleName(QStringLiteral("显示密码"));
    m_eyeBtn->addTarget([this] { eyeBtnTouched(); });
    // Sets both frames now; the guard in layoutSubviews skips any layout pass that runs before
    // both subviews exist.
    layoutSubviews();
}

void PasswordTextFieldTableViewCell::eyeBtnTouched()
{
    platform::View::endEditing(this);
    m_textField->setSecureTextEntry(!m_textField->isSecureTextEntry());
    // The name follows the new state: hidden text gives "显示密码", the same name set at construction,
    // and shown text gives "隐藏密码".
    m_eyeBtn->setAccessibleName(m_textField->isSecureTextEntry() ? QStringLiteral("显示密码")
                                                                 : QStringLiteral("隐藏密码"));
}

void PasswordTextFieldTableViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    m_textField->clear();
}

void PasswordTextFieldTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!m_textField || !m_eyeBtn)
        return;
    const QRect content = contentView()->rect();
    // The eye is 30 by 30, sits 5 from the right and is centred: a 320 by 50 content view puts it
    // at x 285, y 10.
    const QRectF eye(content.width() - 5 - 30, (content.height() - 30) / 2.0, 30, 30);
    m_eyeBtn->setFrame(eye);
    // The field starts at x 15 and stops 15 short of the eye: with the eye at x 285 its width is
    // 285 - 30 = 255.
    m_textField->setFrame(QRectF(15, 0, eye.left() - 15 - 15, content.height()));
}
