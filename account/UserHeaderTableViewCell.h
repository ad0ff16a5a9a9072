/*
 * Declares the header row shown first on the me tab and the delegate that receives avatar taps.
 * The cell does not own its delegate and keeps a plain pointer to it.
 */
#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>

namespace platform { class Button; }

class UserHeaderTableViewCellDelegate {
public:
    virtual ~UserHeaderTableViewCellDelegate() = default;
    // The default does nothing, so a delegate may ignore avatar taps.
    virtual void avatarButtonTouched() {}
};

// The me tab's first row: the avatar as a button on the left, the name.
class UserHeaderTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit UserHeaderTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                     const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    platform::Button* avatarButton();
    void setDelegate(UserHeaderTableViewCellDelegate* delegate) { m_delegate = delegate; }
    UserHeaderTableViewCellDelegate* delegate() const { return m_delegate; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<platform::Button> m_avatarButton;
    // Not owned; it stays null until setDelegate is called.
    UserHeaderTableViewCellDelegate* m_delegate = nullptr;
};
