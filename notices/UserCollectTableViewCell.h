#pragma once

#include "notices/UserCollectMessage.h"
#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QFont>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform
class UserCollectTableViewCell;

// What a favourite card tells the list: the card was tapped, or "取消收藏"
// was chosen in its menu.
class UserCollectTableViewCellDelegate {
public:
    virtual ~UserCollectTableViewCellDelegate() = default;
    virtual void listCellBgBtnTouchedAtIndexPath(UserCollectTableViewCell*, const platform::IndexPath&) {}
    virtual void listCellFavoritesTouchedAtIndexPath(UserCollectTableViewCell*, const platform::IndexPath&) {}
};

// The card of a favourite article: the sender's avatar, name and the saving
// time, the picture, the summary and "详细". The whole card is one button;
// a long press offers "取消收藏".
class UserCollectTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit UserCollectTableViewCell(const QString& reuseIdentifier = UserCollectMessage::cellClassString());

    virtual void configureCellWithMessage(const UserCollectMessage& message);
    static double heightForObject(const UserCollectMessage& message);
    static double calculateHeightByString(const QString& text, double width, const QFont& font, double defaultHeight,
                                          double maxHeight);

    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath& indexPath) { m_indexPath = indexPath; }
    void setDelegate(UserCollectTableViewCellDelegate* delegate) { m_delegate = delegate; }

    platform::Button* bgBtn() const { return m_bgBtn; }
    platform::Button* avatarButton() const { return m_avatar; }
    platform::Label* tagLabel() const { return m_tag; }
    platform::Label* msTitleLabel() const { return m_title; }
    platform::Label* timestampLabel() const { return m_timestamp; }
    platform::ImageView* msTopLine() const { return m_topLine; }
    platform::ImageView* msContentImageView() const { return m_image; }
    platform::Label* msContentLabel() const { return m_content; }
    platform::ImageView* msLine() const { return m_line; }
    platform::Label* msTipsLabel() const { return m_tips; }
    platform::ImageView* msTipsImageView() const { return m_arrow; }

    void bgBtnTouched();
    void favorites();
    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The greatest height of the text: 65 points here, any for a text row.
    virtual double maxContentHeight() const { return 65; }

private:
    void longPressGestureRecognizerHandle();

    platform::Button* m_bgBtn = nullptr;
    platform::Button* m_avatar = nullptr;
    platform::Label* m_tag = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_timestamp = nullptr;
    platform::ImageView* m_topLine = nullptr;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_content = nullptr;
    platform::ImageView* m_line = nullptr;
    platform::Label* m_tips = nullptr;
    platform::ImageView* m_arrow = nullptr;
    platform::IndexPath m_indexPath;
    UserCollectTableViewCellDelegate* m_delegate = nullptr;

    friend class UserCollectTextTableViewCell;
};
