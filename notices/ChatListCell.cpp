/*
 * Builds and lays out the row of one notice group. The constructor makes the time, preview and
 * badge labels, the avatar button, the tag label and the separator line once. setGroup and most
 * setters only store values, and layoutSubviews puts each stored value on screen and places every
 * view from the content view's size. The image view is only a 50 x 50 frame that the avatar button
 * and tag label are placed on. Selection and highlight are overridden to keep the unread badge
 * red, and the accessible name is rebuilt at each layout from what the row shows.
 */
#include "notices/ChatListCell.h"

#include "core/GVGlobalConfig.h"
#include "notices/NoticeGroupList.h"
#include "notices/NoticeTimeText.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>


const QString ChatListCell::kReuseIdentifier = QStringLiteral("chatListCell");

namespace {

const QColor kGreyText = GVGlobalConfig::colorWithHexString(QStringLiteral("#7f7f7f"));
const QColor kLineColour(230, 230, 230);
// Thickness of the separator drawn along the row's bottom edge.
constexpr double kLineHeight = 0.7;

// Keeps the frame's size and moves it so its centre lands on `centre`; e.g. an 80 x 16 frame
// centred on (250, 23) becomes (210, 15, 80, 16).
QRectF centredOn(const QRectF& frame, const QPointF& centre)
{
    return QRectF(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2, frame.width(), frame.height());
}

// A child's geometry in its parent's coordinates, as floating point, so the layout below can do
// half-point arithmetic.
QRectF frameOf(const QWidget* view)
{
    return QRectF(view->geometry());
}

} // namespace

ChatListCell::ChatListCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::white);
    // A selected row shows the same grey as the separator line.
    auto* selected = new platform::View;
    selected->setBackgroundColor(kLineColour);
    setSelectedBackgroundView(selected);

    platform::Label* name = textLabel();
    name->setFont(platform::Font::systemFont(16));
    name->setBackgroundColor(Qt::transparent);

    m_timeLabel = new platform::Label(contentView());
    // Only the size and font matter here; layoutSubviews sets its x from the content width and
    // recentres its y on the name.
    m_timeLabel->setFrame(QRectF(0, 7, 80, 16));
    m_timeLabel->setTextAlignment(Qt::AlignRight);
    m_timeLabel->setFont(platform::Font::systemFont(12));
    m_timeLabel->setTextColor(kGreyText);
    m_timeLabel->setBackgroundColor(Qt::transparent);

    m_detailLabel = new platform::Label(contentView());
    // Layout keeps this y (37) and height (20) and resets x and width, so the preview's vertical
    // place is fixed here.
    m_detailLabel->setFrame(QRectF(70, 37, 175, 20));
    m_detailLabel->setFont(platform::Font::systemFont(14));
    m_detailLabel->setTextColor(kGreyText);
    m_detailLabel->setBackgroundColor(Qt::transparent);

    m_unreadLabel = new platform::Label(contentView());
    m_unreadLabel->setObjectName(QStringLiteral("unreadBadge"));
    // Starts as a 20 x 20 circle (radius 10); layout widens it into a capsule for long counts and
    // hides it for counts below one.
    m_unreadLabel->setFrame(QRectF(0, 0, 20, 20));
    m_unreadLabel->setBackgroundColor(platform::SystemColors::redColor());
    m_unreadLabel->setTextColor(Qt::white);
    m_unreadLabel->setTextAlignment(Qt::AlignHCenter);
    m_unreadLabel->setFont(platform::Font::systemFont(11));
    platform::Layer::setCornerRadius(m_unreadLabel, 10);
    platform::Layer::setMasksToBounds(m_unreadLabel, true);
    m_unreadLabel->hide();

    // Calling the lazy getters here makes both views exist before the first layout, which uses
    // them without checking for null.
    avatarButton();
    tagLabel();

    // The image view only marks where the avatar goes; it never shows a picture.
    platform::ImageView* frame = imageView();
    frame->setFrame(QRectF(10, 7, 50, 50));
    frame->setCornerRadius(25);

    // On the row itself, not in its content view.
    m_lineView = new platform::View(this);
    // The line is held as a plain QWidget, so it is cast back to platform::View to set its colour.
    static_cast<platform::View*>(m_lineView.data())->setBackgroundColor(kLineColour);
    m_lineView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One layout now that every subview exists, so the row is placed correctly even before the
    // table lays it out.
    layoutSubviews();
}

double ChatListCell::tableViewHeightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    // Every row has the same height, whatever the table or index path.
    return kRowHeight;
}

void ChatListCell::setName(const QString& name)
{
    m_name = name;
    textLabel()->setText(name);
}

void ChatListCell::setGroup(const QVariantMap& group)
{
    // The sender's name comes from the group's from_info map, the preview from text and the time
    // from newest_time; nothing moves on screen until the next layout.
    setName(platform::availableStringValue(
        group.value(QStringLiteral("from_info")).toMap().value(QStringLiteral("name"))));
    setDetailMsg(platform::availableStringValue(group.value(QStringLiteral("text"))));
    setTime(NoticeTimeText::textForNoticeTime(platform::integerValue(group.value(QStringLiteral("newest_time")))));
    setUnreadCount(NoticeGroupList::unreadCountOf(group));
    setIsTop(NoticeGroupList::isTopOf(group));
}

platform::Button* ChatListCell::avatarButton()
{
    if (!m_avatarButton) {
        // Made once per row and reused; layout gives it the image view's frame, and radius 25 on a
        // 50 x 50 frame makes it round.
        m_avatarButton = new platform::Button(platform::Button::Custom, contentView());
        m_avatarButton->setObjectName(QStringLiteral("avatarButton"));
        platform::Layer::setCornerRadius(m_avatarButton, 25);
        platform::Layer::setMasksToBounds(m_avatarButton, true);
        // Taps go to the row; a screen reader hears it as the office's picture.
        m_avatarButton->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_avatarButton->setFocusPolicy(Qt::NoFocus);
        m_avatarButton->setAccessibleName(QStringLiteral("头像"));
        m_avatarButton->show();
    }
    return m_avatarButton;
}

platform::Label* ChatListCell::tagLabel()
{
    if (!m_tagLabel) {
        m_tagLabel = new platform::Label(contentView());
        // Same size as the avatar and centred on it at each layout, so the first character sits
        // over the coloured tile the screen puts behind it.
        m_tagLabel->setFrame(QRectF(0, 0, 50, 50));
        m_tagLabel->setTextAlignment(Qt::AlignHCenter);
        m_tagLabel->setFont(platform::Font::systemFont(26));
        m_tagLabel->setTextColor(Qt::white);
        m_tagLabel->setBackgroundColor(Qt::transparent);
        m_tagLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tagLabel->show();
    }
    return m_tagLabel;
}

QString ChatListCell::firstCharacterOf(const QString& name)
{
    return platform::firstGrapheme(name);
}

void ChatListCell::keepBadgeRed()
{
    // Reapplied after each selection or highlight change of the base, so a shown badge keeps its
    // red in those states; a hidden badge is left alone.
    if (m_unreadLabel && m_unreadLabel->isVisible())
        m_unreadLabel->setBackgroundColor(platform::SystemColors::redColor());
}

void ChatListCell::setSelected(bool selected, bool animated)
{
    platform::TableViewCell::setSelected(selected, animated);
    keepBadgeRed();
}

void ChatListCell::setHighlighted(bool highlighted, bool animated)
{
    platform::TableViewCell::setHighlighted(highlighted, animated);
    keepBadgeRed();
}

void ChatListCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // A reused row drops its image and any pinned grey; its values stay until the screen calls
    // setGroup again.
    imageView()->setImage(platform::Image());
    setBackgroundColor(Qt::white);
}

void ChatListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // The base lays out while this row is still being made.
    if (!m_lineView)
        return;
    QWidget* content = contentView();
    const double contentW = content->width();
    const double contentH = content->height();

    m_timeLabel->setText(m_time);
    // Right-aligned 10 from the content's right edge; with a 320-wide content view it sits at x
    // 230.
    m_timeLabel->setFrame(QRectF(contentW - 10 - 80, 7, 80, 16));

    // A count too wide for the circle stretches it into a capsule to the left,
    // its right edge kept, so no digit runs under a rounded end.
    const int badgeFont = m_unreadCount <= 9 ? 13 : m_unreadCount <= 98 ? 12 : 10;
    // The font is 13 for counts up to 9, 12 up to 98 and 10 above. The width is the count's text
    // width rounded up plus 8, never under 20, so a one-digit count stays a circle, while any
    // count whose text is wider than 12 widens the badge; counts below one keep 20.
    const double badgeWidth =
        m_unreadCount < 1 ? 20
                          : std::max(20.0, std::ceil(QFontMetricsF(platform::Font::systemFont(badgeFont))
                                                         .horizontalAdvance(QString::number(m_unreadCount))) + 8);
    // The badge's right edge stays 10 from the content's right, under the time; its y is kept here
    // and recentred on the preview below.
    m_unreadLabel->setFrame(QRectF(contentW - 10 - badgeWidth, m_unreadLabel->y(), badgeWidth, 20));

    platform::ImageView* frame = imageView();
    // Centred vertically: a 70-high content view puts the avatar at y 10.
    frame->setFrame(QRectF(10, (contentH - 50) / 2, 50, 50));
    m_avatarButton->setFrame(frameOf(frame));

    platform::Label* name = textLabel();
    name->setText(m_name);
    // The name runs from x 70 up to the time's left edge, so a long name stops before the time.
    // The time is then moved onto the name's centre line: the name spans y 13 to 33, centre 23, so
    // the 16-high time goes to y 15.
    name->setFrame(QRectF(70, 13, frameOf(m_timeLabel).x() - 70, 20));
    m_timeLabel->setFrame(centredOn(frameOf(m_timeLabel), QPointF(frameOf(m_timeLabel).center().x(),
                                                                  frameOf(name).center().y())));

    m_tagLabel->setText(firstCharacterOf(m_name));
    // Centring the tag on the avatar's frame puts the first character over the avatar, whatever
    // the row height.
    m_tagLabel->setFrame(centredOn(frameOf(m_tagLabel), frameOf(frame).center()));

    // The preview starts under the name and ends at the badge's left edge; e.g. a 320-wide content
    // view with a 20-wide badge puts the badge at x 290 and gives the preview a width of 220.
    const QRectF preview(frameOf(name).x(), frameOf(m_detailLabel).y(), frameOf(m_unreadLabel).x() - 70,
                         frameOf(m_detailLabel).height());
    m_detailLabel->setFrame(preview);
    m_detailLabel->setText(m_detailMsg);
    m_unreadLabel->setFrame(centredOn(frameOf(m_unreadLabel), QPointF(frameOf(m_unreadLabel).center().x(),
                                                                      preview.center().y())));

    // Counts below one hide the badge; a shown badge is raised above the other content views and
    // takes the font chosen above.
    if (m_unreadCount < 1) {
        m_unreadLabel->hide();
    } else {
        m_unreadLabel->setFont(platform::Font::systemFont(badgeFont));
        m_unreadLabel->show();
        m_unreadLabel->raise();
        m_unreadLabel->setText(QString::number(m_unreadCount));
    }

    const double lineX = frameOf(name).x();
    // Spans from the name's left edge (70) to the right edge at the very bottom of the row; toRect
    // rounds the 0.7 thickness to whole pixels.
    m_lineView->setGeometry(QRectF(lineX, contentH - kLineHeight, contentW - lineX, kLineHeight).toRect());
    m_lineView->raise();

    // Pinned rows take the grouped-table grey, all others white, so the colour is set again at
    // every layout.
    setBackgroundColor(m_isTop ? platform::SystemColors::groupTableViewBackgroundColor() : QColor(Qt::white));

    // Read as the row shows itself: the grey of a pinned office and the red
    // badge say nothing to a screen reader on their own.
    QStringList reading{m_name, m_isTop ? QStringLiteral("已置顶") : QString(), m_time, m_detailMsg,
                        m_unreadCount > 0 ? QStringLiteral("%1条未读").arg(m_unreadCount) : QString()};
    // Parts are trimmed, and the empty ones (no pin, no time, no unread count) are dropped so the
    // joined text has no empty entries between commas.
    for (QString& part : reading)
        part = part.trimmed();
    reading.removeAll(QString());
    setAccessibleName(reading.join(QStringLiteral(", ")));
    // The pin state is also the description, so it is heard even where only the description is
    // read.
    setAccessibleDescription(m_isTop ? QStringLiteral("已置顶") : QString());
}
