#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace platform {
struct IndexPath;
class TableView;
}

// The row of one notice group: a round avatar (the sender's picture, or a
// coloured tile with the name's first character), the name, the newest
// notice's preview and time, a red unread badge, and a grey background while
// the group is pinned. The configuring screen sets the values; the row shows
// them at its next layout.
class ChatListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;   // "chatListCell"
    static constexpr double kRowHeight = 70;

    explicit ChatListCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                          const QString& reuseIdentifier = kReuseIdentifier, QWidget* parent = nullptr);

    static double tableViewHeightForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath);

    QString name() const { return m_name; }
    void setName(const QString& name);   // the row's own text label follows at once
    QString detailMsg() const { return m_detailMsg; }
    void setDetailMsg(const QString& detailMsg) { m_detailMsg = detailMsg; }
    QString time() const { return m_time; }
    void setTime(const QString& time) { m_time = time; }
    qint64 unreadCount() const { return m_unreadCount; }
    void setUnreadCount(qint64 unreadCount) { m_unreadCount = unreadCount; }
    bool isTop() const { return m_isTop; }
    void setIsTop(bool isTop) { m_isTop = isTop; }

    // Name, preview, newest time, unread count and pin state of a notice
    // group; the avatar is left to the screen.
    void setGroup(const QVariantMap& group);

    platform::Button* avatarButton();
    platform::Label* tagLabel();
    platform::Label* timeLabel() const { return m_timeLabel; }
    platform::Label* detailLabel() const { return m_detailLabel; }
    platform::Label* unreadLabel() const { return m_unreadLabel; }
    QWidget* lineView() const { return m_lineView; }

    // The first whole character of a name (a surrogate pair or a letter with
    // its marks stays together); "" for an empty name.
    static QString firstCharacterOf(const QString& name);

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void keepBadgeRed();

    QString m_name;
    QString m_detailMsg;
    QString m_time;
    qint64 m_unreadCount = 0;
    bool m_isTop = false;

    QPointer<platform::Label> m_timeLabel;
    QPointer<platform::Label> m_detailLabel;
    QPointer<platform::Label> m_unreadLabel;
    QPointer<platform::Button> m_avatarButton;
    QPointer<platform::Label> m_tagLabel;
    QPointer<QWidget> m_lineView;
};
