/*
 * Builds and lays out one chat row: a centred time badge, a round avatar button showing the
 * sender's first character, an optional name label under the avatar, and the message bubble. The
 * table calls configureCellWithMessage for each row it shows. That call fills these parts, picks
 * which bubble part answers taps, sets the screen-reader text, then lays the row out, with
 * received messages on the left and all others on the right. Taps, double taps on text, avatar
 * taps, the bubble's action button and the long-press menu go to the delegate with the row's index
 * path, which the owner must set.
 */
#include "notices/QMMessageTableViewCell.h"

#include "core/GVGlobalConfig.h"
#include "core/UIViewNIB.h"
#include "notices/QMConfigurationHelper.h"
#include "notices/QMMessageBubbleView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/conversation/ConversationViews.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/EditMenu.h"

#include <QLocale>

namespace {

// The avatar's side in points. The layout, the name label's width and the corner radius are all
// derived from it.
constexpr double kAvatar = 40;
// The longest gap between two taps on a text bubble that still counts as a double tap.
constexpr qint64 kDoubleTapMSecs = 350;

// Gives 12-hour time with the locale's AM or PM text placed before the hour, with no space, and
// minutes padded to two digits. For example, 00:05 gives the AM text then "12:05", and 13:07 gives
// the PM text then "1:07".
QString halfDayTime(const QDateTime& t)
{
    const QLocale locale;
    const int hour = t.time().hour() % 12 == 0 ? 12 : t.time().hour() % 12;
    return (t.time().hour() < 12 ? locale.amText() : locale.pmText()) + QString::number(hour) + QLatin1Char(':') +
           QStringLiteral("%1").arg(t.time().minute(), 2, 10, QLatin1Char('0'));
}

// The long-press menu's items by place: which of them stores the message.
bool menuItemStores(int index)
{
    // Places 0 and 2 store the message. Places 1 and 3 get titles but no action here. The index
    // must not be negative; callers pass only loop counters starting at 0.
    static const char* const actions[] = {"favorites", "transpond", "favorites", "more"};
    return index < 4 && QLatin1String(actions[index]) == QLatin1String("favorites");
}

bool isReceiving(const QMMessage& m)
{
    return m.bubbleMessageType == QMBubbleMessageTypeReceiving;
}

// The first whole character, so a name starting with an emoji (with its
// modifiers) or an accented letter keeps it intact, as the notice row does.
QString firstCharacter(const QString& text)
{
    return platform::firstGrapheme(text);
}

} // namespace

// Days are compared in the platform clock's zone, not in the QDateTimes' own zones. The gap is
// measured between the starts of the two days, so the time of day does not matter. Example: a
// message at 23:50 read at 00:10 the next day is exactly 86400 seconds back, so it reads as
// yesterday. Three days back gives 259200, which is under a week, so it shows the weekday. A later
// day gives a negative gap and also takes the weekday.
QString messageMinuteDescription(const QDateTime& time, const QDateTime& now)
{
    const QTimeZone zone = platform::Clock::timeZone();
    const QDateTime local = time.toTimeZone(zone);
    const QDate day = local.date();
    const QDate today = now.toTimeZone(zone).date();
    if (day == today)
        return halfDayTime(local);
    const qint64 seconds = day.startOfDay(zone).secsTo(today.startOfDay(zone));
    if (seconds == 86400)
        return QStringLiteral("昨天 %1").arg(halfDayTime(local));
    if (seconds < 604800)
        return QLocale().dayName(day.dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ') + halfDayTime(local);
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + halfDayTime(local);
}

QString messageMinuteDescription(const QDateTime& time)
{
    return messageMinuteDescription(time, platform::Clock::currentDateTime());
}

// The image name comes from the table style, and is "avatar" when the style sets none.
platform::Image QMMessageTableViewCell::avatarPlaceholder()
{
    return platform::Image::named(QMConfigurationHelper::appearance()
                                      .messageTableStyle()
                                      .value(QMTableStyle::avatarPlaceholderImage, QStringLiteral("avatar"))
                                      .toString());
}

// Every part is made here once; configureCellWithMessage refills them on reuse. The
// displaysTimestamp argument is ignored, because visibility is set on each configure.
QMMessageTableViewCell::QMMessageTableViewCell(const QMMessagePtr& message, bool displaysTimestamp,
                                               const QString& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier)
{
    Q_UNUSED(displaysTimestamp);
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setMinimumPressDuration(0.4);
    connect(this, &TableViewCell::longPressed, this, [this] { longPressGestureRecognizerHandle(); });

    const QVariantMap style = QMConfigurationHelper::appearance().messageTableStyle();
    const double screenWidth = platform::Window::mainScreenSize().width();
    // The badge spans the full screen width, not the cell's width. It is raised so the bubble,
    // which is lowered below it, never covers it.
    m_timestamp = new platform::BadgeLabel(contentView());
    m_timestamp->setFrame(QRectF(0, 5, screenWidth, 20));
    m_timestamp->setBadgeColor(style.contains(QMTableStyle::timestampBackgroundColor)
                                   ? style.value(QMTableStyle::timestampBackgroundColor).value<QColor>()
                                   : QColor(Qt::transparent));
    m_timestamp->setTextColor(style.contains(QMTableStyle::timestampTextColor)
                                  ? style.value(QMTableStyle::timestampTextColor).value<QColor>()
                                  : GVGlobalConfig::colorWithHexString(QStringLiteral("#7f7f7f")));
    m_timestamp->setFont(platform::Font::systemFont(10));
    m_timestamp->setAlignment(Qt::AlignCenter);
    m_timestamp->raise();

    m_avatar = new platform::Button(platform::Button::Custom, contentView());
    m_avatar->setFrame(QRectF(0, 0, kAvatar, kAvatar));
    m_avatar->setAccessibleName(QStringLiteral("头像"));
    m_avatar->setBackgroundImage(avatarPlaceholder());
    // The tap reports the message the bubble holds at that moment, so a reused cell reports its
    // current message.
    m_avatar->addTarget([this] {
        if (m_delegate)
            m_delegate->didSelectedAvatarOnMessage(m_bubble->message(), m_indexPath);
    });
    // Shows under a missing or transparent picture, so the letter stays readable.
    m_avatar->setBackgroundColor(QColor(0xb8, 0xbc, 0xc6));
    setCornerRadius(m_avatar, float(kAvatar / 2));

    // The name label exists only if the message passed at construction shows names. A cell built
    // without it never shows a name, even when reused for a message that does.
    if (message && message->shouldShowUserName) {
        m_userName = new platform::Label(contentView());
        m_userName->setFrame(QRectF(0, 0, kAvatar + 20, 20));
        m_userName->setAlignment(Qt::AlignCenter);
        m_userName->setFont(platform::Font::systemFont(12));
        m_userName->setTextColor(QColor::fromRgbF(0.14f, 0.635f, 0.969f));
    }

    m_bubble = new QMMessageBubbleView(QRectF(), message, contentView());
    m_bubble->actionBtn()->addTarget([this] {
        if (m_delegate)
            m_delegate->didSelectedMessageTextActionBtnOnMessage(m_bubble->message(), m_indexPath);
    });
    m_bubble->lower();
}

// With no message the row counts as sending, which is also why layoutSubviews places the avatar on
// the right.
qint64 QMMessageTableViewCell::bubbleMessageType() const
{
    return m_bubble->message() ? m_bubble->message()->bubbleMessageType : QMBubbleMessageTypeSending;
}

void QMMessageTableViewCell::configureCellWithMessage(const QMMessagePtr& message, bool displaysTimestamp)
{
    // Stored because layoutSubviews and readingOf read it after this call.
    m_displayTimestamp = displaysTimestamp;
    m_timestamp->setVisible(displaysTimestamp);
    if (displaysTimestamp)
        m_timestamp->setText(messageMinuteDescription(message->timestamp()));

    const QVariantMap style = QMConfigurationHelper::appearance().messageTableStyle();
    // An image on the message wins. The placeholder is set only when there is neither an image nor
    // a URL. A URL loads unless the style says avatars are loaded elsewhere; in that case the
    // avatar keeps what it has, which is empty after prepareForReuse. The loader shows the
    // placeholder until the picture arrives.
    if (!message->avatar.isNull())
        m_avatar->setBackgroundImage(message->avatar);
    else if (message->avatarUrl.isEmpty())
        m_avatar->setBackgroundImage(avatarPlaceholder());
    if (!message->avatarUrl.isEmpty() && !style.value(QMTableStyle::customLoadAvatar).toBool())
        platform::ImageLoader::shared()->setBackgroundImageWithURL(m_avatar, QUrl(message->avatarUrl),
                                                                   platform::Button::Normal, avatarPlaceholder());

    if (m_userName)
        m_userName->setText(message->sender);
    // The initial sits over the grey background, so it shows wherever the picture is missing or
    // transparent.
    m_avatar->setTitle(firstCharacter(message->sender));

    // The part that takes taps, by kind: text taps count towards a double
    // tap. The table's tap recogniser delivers them (tapActionFor), so that
    // a press on the bubble still reaches the table.
    switch (message->messageMediaType) {
    case QMMessageMediaTypeText:
    case QMMessageMediaTypeTextAction:
    case QMMessageMediaTypeVoice:
    case QMMessageMediaTypeEmotion:
        m_tapTarget = static_cast<QWidget*>(m_bubble->bubbleImageView());
        break;
    case QMMessageMediaTypePhoto:
    case QMMessageMediaTypeVideo:
    case QMMessageMediaTypeLocalPosition:
        m_tapTarget = static_cast<QWidget*>(m_bubble->bubblePhotoImageView());
        break;
    // Other kinds have no tap target, so tapActionFor returns nothing and their taps count as
    // plain row taps.
    default:
        m_tapTarget = nullptr;
        break;
    }
    // The bubble is filled before layout because layoutSubviews reads its message to choose the
    // side.
    m_bubble->configureCellWithMessage(message);
    m_cantLongTouch = message->cantLongTouch;
    setAccessibleName(readingOf(*message));
    layoutSubviews();
}

// Empty parts are dropped before joining with ", ". These include a text with no words, a location
// with no place, or an empty time, so no stray commas appear.
QString QMMessageTableViewCell::readingOf(const QMMessage& message) const
{
    QStringList parts;
    if (m_userName && !message.sender.isEmpty())
        parts << message.sender;
    switch (message.messageMediaType) {
    case QMMessageMediaTypeText:
    case QMMessageMediaTypeTextAction:
        parts << message.text;
        break;
    case QMMessageMediaTypePhoto:
        parts << QStringLiteral("图片");
        break;
    case QMMessageMediaTypeVideo:
        parts << QStringLiteral("视频");
        break;
    case QMMessageMediaTypeVoice:
        parts << QStringLiteral("语音 %1秒").arg(message.voiceDuration);
        break;
    case QMMessageMediaTypeEmotion:
        parts << QStringLiteral("表情");
        break;
    case QMMessageMediaTypeLocalPosition:
        // Trimming removes the trailing space when the place text is empty. The part then matches
        // an empty string and is removed below.
        parts << QStringLiteral("位置 %1").arg(message.geolocations).trimmed();
        break;
    default:
        break;
    }
    if (m_displayTimestamp)
        parts << m_timestamp->text();
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

bool QMMessageTableViewCell::accessibilityActivate()
{
    const QMMessagePtr message = m_bubble->message();
    // Returning false leaves the activation to the platform's default handling.
    if (!message || !m_delegate)
        return false;
    // A text opens full-screen (a double tap); anything else opens as a tap does.
    if (message->messageMediaType == QMMessageMediaTypeText || message->messageMediaType == QMMessageMediaTypeTextAction)
        m_delegate->didDoubleSelectedOnTextMessage(message, m_indexPath);
    else
        m_delegate->multiMediaMessageDidSelectedOnMessage(message, m_indexPath, this);
    return true;
}

// The long-press menu's storing items, for a screen reader on the row.
QList<platform::TableViewCell::AccessibilityAction> QMMessageTableViewCell::accessibilityCustomActions() const
{
    QList<AccessibilityAction> actions;
    // Same rule as the long press: a message that cannot be long-touched offers no actions.
    if (m_cantLongTouch || !m_bubble->message())
        return actions;
    const QStringList titles = QMConfigurationHelper::appearance().popMenuTitles();
    QStringList named;
    // Only the first four titles count, matching the menu. A title already offered is skipped, so
    // each name is read once.
    for (int i = 0; i < titles.size() && i < 4; ++i) {
        if (!menuItemStores(i) || titles.at(i).isEmpty() || named.contains(titles.at(i)))
            continue;
        named << titles.at(i);
        // The actions may outlive the cell, so they hold a guarded pointer and do nothing once the
        // cell is gone. The cast only lets this const method hand out that pointer.
        QPointer<QMMessageTableViewCell> self(const_cast<QMMessageTableViewCell*>(this));
        actions.append({titles.at(i), [self] {
                            if (self)
                                self->favorites();
                        }});
    }
    return actions;
}

std::function<void()> QMMessageTableViewCell::tapActionFor(const QWidget* hit)
{
    // The hit must be the target itself or a widget inside it. A null hit, or a row without a
    // target, gives an empty function, which the table treats as a plain row tap.
    if (!hit || !m_tapTarget || !(hit == m_tapTarget || m_tapTarget->isAncestorOf(hit)))
        return {};
    QPointer<QMMessageTableViewCell> self(this);
    return [self] {
        if (self)
            self->bubbleTapped();
    };
}

void QMMessageTableViewCell::openFromKeyboard()
{
    const QMMessagePtr message = m_bubble->message();
    if (!message || !m_tapTarget)
        return;
    const bool text = message->messageMediaType == QMMessageMediaTypeText ||
                      message->messageMediaType == QMMessageMediaTypeTextAction;
    if (text) {
        // Clearing the pending tap stops a later mouse tap from pairing with an earlier one into a
        // second double tap.
        m_lastTapMSecs = -1;
        if (m_delegate)
            m_delegate->didDoubleSelectedOnTextMessage(message, m_indexPath);
        return;
    }
    bubbleTapped();
}

void QMMessageTableViewCell::bubbleTapped()
{
    const QMMessagePtr message = m_bubble->message();
    if (!message)
        return;
    const bool text = message->messageMediaType == QMMessageMediaTypeText ||
                      message->messageMediaType == QMMessageMediaTypeTextAction;
    if (!text) {
        // Any open long-press menu is closed before the media opens.
        platform::EditMenu::sharedMenu()->setMenuVisible(false, true);
        if (m_delegate)
            m_delegate->multiMediaMessageDidSelectedOnMessage(message, m_indexPath, this);
        return;
    }
    const qint64 now = platform::Clock::nowMSecs();
    // A tap pairs only with the one just before it. A pair within 350 ms fires and clears the
    // time, so a third quick tap starts a new pair. Example: taps at 1000 and 1300 ms give a
    // double tap; taps at 1000 and 1400 ms do not, and the second tap becomes the first of a new
    // pair.
    if (m_lastTapMSecs >= 0 && now - m_lastTapMSecs <= kDoubleTapMSecs) {
        m_lastTapMSecs = -1;
        if (m_delegate)
            m_delegate->didDoubleSelectedOnTextMessage(message, m_indexPath);
        return;
    }
    m_lastTapMSecs = now;
}

// The height is the time strip (30 points with the time, 5 without) plus the bubble, but never
// shorter than the avatar block: 70 points, or 90 with a name under it. Example: time shown,
// bubble 50, name shown gives max(80, 120) = 120.
double QMMessageTableViewCell::calculateCellHeightWithMessage(const QMMessage& message, bool displaysTimestamp,
                                                              const QSizeF& screen)
{
    const double t = displaysTimestamp ? 30 : 5;
    const double b = QMMessageBubbleView::calculateCellHeightWithMessage(message, screen);
    return std::max(t + b, t + (message.shouldShowUserName ? 90 : 70));
}

double QMMessageTableViewCell::calculateCellHeightWithMessage(const QMMessage& message, bool displaysTimestamp)
{
    return calculateCellHeightWithMessage(message, displaysTimestamp, QMMessageBubbleView::screenSize());
}

void QMMessageTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QMMessagePtr message = m_bubble->message();
    const bool receiving = message && isReceiving(*message);
    const double w = contentView()->width();
    const double h = contentView()->height();
    // The avatar sits 8 points from the left for received messages, or 48 points (its 40 plus 8)
    // from the right edge otherwise. Vertically it sits below the time strip, at 35 or 15 from the
    // top.
    m_avatar->setFrame(QRectF(receiving ? 8 : width() - 48, m_displayTimestamp ? 35 : 15, kAvatar, kAvatar));
    if (m_userName && message && message->shouldShowUserName) {
        const QRectF a = m_avatar->frame();
        m_userName->setFrame(QRectF(a.center().x() - m_userName->width() / 2.0, a.bottom(), m_userName->width(),
                                    m_userName->height()));
    }
    const double y = m_displayTimestamp ? 25 : 5;
    // Received bubbles start right of the avatar at 56. Sent bubbles start at 0 and stop 56 short
    // of the right edge, leaving the avatar's column free. The bubble fills the height below the
    // time strip.
    m_bubble->setFrame(QRectF(receiving ? 56 : 0, y, w - 56, h - y));
}

void QMMessageTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Clears what configure fills, so a reused row never shows the previous message's content or
    // avatar.
    m_bubble->clearContent();
    if (m_userName)
        m_userName->setText({});
    m_avatar->setBackgroundImage({});
    m_timestamp->setText({});
}

void QMMessageTableViewCell::longPressGestureRecognizerHandle()
{
    if (m_cantLongTouch)
        return;
    QList<platform::EditMenuItem> items;
    const QStringList titles = QMConfigurationHelper::appearance().popMenuTitles();
    // Makes one item per title, up to four. Non-storing places get an empty action, so choosing
    // them only closes the menu.
    for (int i = 0; i < titles.size() && i < 4; ++i)
        items.append({titles.at(i), menuItemStores(i) ? std::function<void()>([this] { favorites(); })
                                                      : std::function<void()>([] {})});
    auto* menu = platform::EditMenu::sharedMenu();
    menu->setMenuItems(items);
    // The bubble frame is in the bubble view's coordinates. Shifting it by the bubble's and the
    // content view's positions puts it in the cell's coordinates, where the menu is anchored,
    // inset 4 points at top and bottom.
    const QRectF bubble = m_bubble->bubbleFrame().translated(m_bubble->pos()).translated(contentView()->pos());
    menu->setTargetRect(bubble.adjusted(0, 4, 0, -4), this);
    menu->setMenuVisible(true, true);
}

// The delegate receives the cell and its index path, not the message.
void QMMessageTableViewCell::favorites()
{
    if (m_delegate)
        m_delegate->listCellFavoritesTouchedAtIndexPath(this, m_indexPath);
}
