#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

namespace platform {
class Button;
class TextField;
}

// A row with a hidden password field and an eye button that shows or hides
// the typed text.
class PasswordTextFieldTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // Always the subtitle style, whatever is asked.
    explicit PasswordTextFieldTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                            const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    platform::TextField* textField() const { return m_textField; }
    platform::Button* eyeBtn() const { return m_eyeBtn; }

    void eyeBtnTouched();
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    platform::TextField* m_textField = nullptr;
    platform::Button* m_eyeBtn = nullptr;
};
