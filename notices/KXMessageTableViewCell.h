/*
 * Declares the article-card cell, the cell for a withdrawn notice, the delegate that hears taps on
 * the card and its favourite action, and two shared helpers for text height and card backgrounds.
 * The owner sets each cell's index path and delegate, calls configureCellWithMessage with whether
 * the time row is shown, and asks heightForObject for the row height with the same flag. Both of
 * these read the message's title, summary and picture address. The accessors hand the subviews to
 * the owner for further styling.
 */
#pragma once

#include "notices/KXMessage.h"
#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QFont>
#include <functional>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform
class KXMessageTableViewCell;

// Both hooks have empty default bodies, so an implementer overrides only what it needs.
class KXMessageTableViewCellDelegate {
public:
    virtual ~KXMessageTableViewCellDelegate() = default;
    virtual void listCellBgBtnTouchedAtIndexPath(KXMessageTableViewCell*, const platform::IndexPath&) {}
    // Takes the base cell type, although KXMessageTableViewCell is the only caller here.
    virtual void listCellFavoritesTouchedAtIndexPath(platform::TableViewCell*, const platform::IndexPath&) {}
};

// The height a text needs at a width with word wrapping, rounded up and held
// between a default and a maximum.
double calculateHeightByString(const QString& text, double width, const QFont& font, double defaultHeight,
                               double maxHeight);

// The background of a card that is one big button: the stretched card
// picture, pressed and not, or a plain white card where the picture is missing.
void setCardBackground(platform::Button* card);

// The article card.
class KXMessageTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit KXMessageTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                    const QString& reuseIdentifier = KXMessage::cellClassString());

    void configureCellWithMessage(const KXMessage& message, bool displaysTimestamp);
    // Sums the time row, the optional picture and summary, the clamped title and fixed margins. It
    // must stay in step with layoutSubviews, or the card will not fit its row.
    static double heightForObject(const KXMessage& message, bool displaysTimestamp, double screenWidth);
    static double heightForObject(const KXMessage& message, bool displaysTimestamp);

    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath& indexPath) { m_indexPath = indexPath; }
    // The delegate is held, not owned: nothing in the cell deletes it, so the owner must outlive
    // the cell or clear it.
    void setDelegate(KXMessageTableViewCellDelegate* delegate) { m_delegate = delegate; }

    platform::Label* msTitleLabel() const { return m_title; }
    platform::Label* msContentLabel() const { return m_content; }
    platform::ImageView* msContentImageView() const { return m_image; }
    platform::ImageView* msLine() const { return m_line; }
    platform::Label* msTipsLabel() const { return m_tips; }
    platform::Button* bgBtn() const { return m_card; }
    platform::Label* timestampLabel() const { return m_timestamp; }

    void prepareForReuse() override;
    void layoutSubviews() override;
    bool accessibilityActivate() override;
    QList<AccessibilityAction> accessibilityCustomActions() const override;
    // What a tap that lands on `hit` does: the card's click, or nothing off the card.
    std::function<void()> tapActionFor(const QWidget* hit);
    void setHighlighted(bool highlighted, bool animated = false) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void longPressGestureRecognizerHandle();
    void favourite();

    platform::Button* m_card = nullptr;
    platform::Label* m_timestamp = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_content = nullptr;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_tips = nullptr;
    platform::ImageView* m_arrow = nullptr;
    platform::ImageView* m_line = nullptr;
    // Set by the owner and passed back unchanged in both delegate calls.
    platform::IndexPath m_indexPath;
    KXMessageTableViewCellDelegate* m_delegate = nullptr;
};

class KXWithdrawMessageTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit KXWithdrawMessageTableViewCell(
        platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
        const QString& reuseIdentifier = KXWithdrawMessage::cellClassString());
    void configureCellWithMessage(const KXWithdrawMessage& message, bool displaysTimestamp);
    // Fixed heights: 62 is a 21-point time row, two 10-point gaps and the 21-point label; 41 is
    // the same without the time row.
    static double heightForObject(const KXWithdrawMessage&, bool displaysTimestamp)
    {
        return displaysTimestamp ? 62 : 41;
    }
    platform::Label* withdrawLabel() const { return m_withdraw; }
    platform::Label* timestampLabel() const { return m_timestamp; }
    void layoutSubviews() override;

private:
    platform::Label* m_withdraw = nullptr;
    platform::Label* m_timestamp = nullptr;
};
