#pragma once

#include "notices/QMMessage.h"
#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>
#include <functional>

class QMMessageBubbleView;
class QMMessageTableViewCell;
namespace platform {
class BadgeLabel;
class Button;
class Label;
} // namespace platform

// Events of a message row; each does nothing unless overridden.
class QMMessageTableViewCellDelegate {
public:
    virtual ~QMMessageTableViewCellDelegate() = default;
    virtual void multiMediaMessageDidSelectedOnMessage(const QMMessagePtr&, const platform::IndexPath&,
                                                       QMMessageTableViewCell*) {}
    virtual void didDoubleSelectedOnTextMessage(const QMMessagePtr&, const platform::IndexPath&) {}
    virtual void didSelectedAvatarOnMessage(const QMMessagePtr&, const platform::IndexPath&) {}
    virtual void didSelectedMessageTextActionBtnOnMessage(const QMMessagePtr&, const platform::IndexPath&) {}
    virtual void listCellFavoritesTouchedAtIndexPath(platform::TableViewCell*, const platform::IndexPath&) {}
};

// The minute description of a message time: the time today, "昨天" and the
// time yesterday, the weekday within a week, else the date and time.
QString messageMinuteDescription(const QDateTime& time, const QDateTime& now);
QString messageMinuteDescription(const QDateTime& time);

class QMMessageTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    QMMessageTableViewCell(const QMMessagePtr& message, bool displaysTimestamp, const QString& reuseIdentifier);

    void configureCellWithMessage(const QMMessagePtr& message, bool displaysTimestamp);
    static double calculateCellHeightWithMessage(const QMMessage& message, bool displaysTimestamp,
                                                 const QSizeF& screen);
    static double calculateCellHeightWithMessage(const QMMessage& message, bool displaysTimestamp);

    qint64 bubbleMessageType() const;
    QMMessageBubbleView* messageBubbleView() const { return m_bubble; }
    platform::Button* avatarButton() const { return m_avatar; }
    platform::Label* userNameLabel() const { return m_userName; }
    platform::BadgeLabel* timestampLabel() const { return m_timestamp; }
    bool cantLongTouch() const { return m_cantLongTouch; }
    bool displayTimestamp() const { return m_displayTimestamp; }
    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath& indexPath) { m_indexPath = indexPath; }
    void setDelegate(QMMessageTableViewCellDelegate* delegate) { m_delegate = delegate; }
    QMMessageTableViewCellDelegate* delegate() const { return m_delegate; }

    void prepareForReuse() override;
    void layoutSubviews() override;
    bool accessibilityActivate() override;
    QList<AccessibilityAction> accessibilityCustomActions() const override;

    // What a tap on `hit`, a view of this row, does: the bubble's own tap
    // (the table delivers it), or nothing where it is a plain row tap.
    std::function<void()> tapActionFor(const QWidget* hit);
    // Return on the row: what a double tap on a text, or a tap on any other
    // bubble, does.
    void openFromKeyboard();

    static platform::Image avatarPlaceholder();

private:
    // What a screen reader reads for the row: sender where shown, the
    // message, time where shown.
    QString readingOf(const QMMessage& message) const;
    void longPressGestureRecognizerHandle();
    void bubbleTapped();
    void favorites();

    QMMessageBubbleView* m_bubble = nullptr;
    platform::Button* m_avatar = nullptr;
    platform::Label* m_userName = nullptr;
    platform::BadgeLabel* m_timestamp = nullptr;
    bool m_cantLongTouch = false;
    bool m_displayTimestamp = false;
    platform::IndexPath m_indexPath;
    QMMessageTableViewCellDelegate* m_delegate = nullptr;
    qint64 m_lastTapMSecs = -1;
    QPointer<QWidget> m_tapTarget;   // the part whose taps the row answers
};
