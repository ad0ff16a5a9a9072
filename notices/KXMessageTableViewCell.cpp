/*
 * Draws article notices as one large card button and withdrawn notices as a centred line, and
 * works out the row height for each. Title, optional picture, optional summary, a thin rule and
 * the "阅读全文" tip are stacked on the card and let the pointer through to it. The card passes its
 * own pointer events on to the table, so the table's tap (through tapActionFor) and long press
 * drive it, while keys reach it through the event filter. configureCellWithMessage sets texts and
 * which pieces are visible, then layoutSubviews stacks the frames from that visibility;
 * heightForObject adds up the same pieces so the row fits the card. A tap and the "收藏" action
 * reach the delegate with the stored index path.
 */
#include "notices/KXMessageTableViewCell.h"

#include "core/GVGlobalConfig.h"
#include "core/UIViewNIB.h"
#include "notices/QMMessageTableViewCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/EditMenu.h"

#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

namespace {

const QColor grey()
{
    return GVGlobalConfig::colorWithHexString(QStringLiteral("#7f7f7f"));
}

platform::Label* makeLabel(QWidget* parent, const QSizeF& size, const QColor& colour, double fontSize,
                           Qt::Alignment alignment)
{
    auto* label = new platform::Label(parent);
    label->setFrame(QRectF(QPointF(), size));
    label->setTextColor(colour);
    label->setFont(platform::Font::systemFont(fontSize));
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

double screenWidth()
{
    return platform::Window::mainScreenSize().width();
}

} // namespace

// The text is measured at the given width with a practically unbounded height, then clamped. For
// example, a measured 80 with default 10 and maximum 50 gives 50, and a measured 4 gives 10.
double calculateHeightByString(const QString& text, double width, const QFont& font, double defaultHeight,
                               double maxHeight)
{
    const double h = calculateSize(text, QSizeF(width, 1e7), font).height();
    return std::min(std::max(h, defaultHeight), maxHeight);
}

void setCardBackground(platform::Button* card)
{
    // Two pictures are used: the plain one for the normal state and the "_an" one for the pressed
    // state. Only the plain one is checked for existence.
    const platform::Image normal = platform::Image::named(QStringLiteral("liaotianbeij"));
    if (normal.isNull()) {
        // Without the card picture a plain white card stands in.
        card->setBackgroundColor(Qt::white);
        setCornerRadius(card, 6);
        return;
    }
    // Insets of 20 on every side mark the parts of the picture that are not stretched, so the
    // card's corners keep their shape at any row height.
    const QMarginsF caps(20, 20, 20, 20);
    card->setBackgroundImage(normal.resizableWithCapInsets(caps));
    card->setBackgroundImage(platform::Image::named(QStringLiteral("liaotianbeij_an")).resizableWithCapInsets(caps),
                             platform::Button::Highlighted);
}

// The style argument is ignored, and the base is always built as Subtitle.
KXMessageTableViewCell::KXMessageTableViewCell(platform::TableViewCellStyle, const QString& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier)
{
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // A press held for 0.4 s counts as a long press and opens the "收藏" menu.
    setMinimumPressDuration(0.4);
    connect(this, &TableViewCell::longPressed, this, [this] { longPressGestureRecognizerHandle(); });
    QWidget* content = contentView();
    // The width is read here only to size the picture and the rule before the first layout. Every
    // frame set in this constructor is replaced by layoutSubviews.
    const double w = content->width();

    m_card = new platform::Button(platform::Button::Custom, content);
    setCardBackground(m_card);
    // The card leaves the pointer to the table (see eventFilter), as a
    // bubble does: a drag that starts on it scrolls the conversation, and the
    // table's row tap and long press open it and show its menu.
    m_card->addTarget([this] {
        // Any open edit menu, such as this cell's own "收藏" menu, closes before the card opens.
        platform::EditMenu::sharedMenu()->setMenuVisible(false, true);
        // With no delegate, a tap closes the menu and does nothing more.
        if (m_delegate)
            m_delegate->listCellBgBtnTouchedAtIndexPath(this, m_indexPath);
    });
    m_card->installEventFilter(this);
    // The 191-wide sizes are only starting sizes; layoutSubviews sets the real frames.
    m_timestamp = makeLabel(content, {191, 21}, grey(), 10, Qt::AlignHCenter);
    m_title = makeLabel(content, {191, 50}, Qt::black, 18, Qt::AlignLeft);
    m_title->setNumberOfLines(2);
    m_content = makeLabel(content, {191, 70}, grey(), 14, Qt::AlignLeft);
    m_content->setNumberOfLines(3);
    m_image = new platform::ImageView(content);
    m_image->setFrame(QRectF(0, 0, w, 100));
    m_image->setContentMode(platform::ImageView::ScaleAspectFill);
    m_tips = makeLabel(content, {191, 40}, Qt::black, 14, Qt::AlignLeft);
    m_tips->setText(QStringLiteral("阅读全文"));
    m_arrow = new platform::ImageView(platform::Image::named(QStringLiteral("youa")), content);
    m_arrow->setFrame(QRectF(0, 0, 14, 10));
    m_line = new platform::ImageView(content);
    m_line->setFrame(QRectF(0, 0, w, 0.5));
    m_line->setBackgroundColor(QColor::fromRgbF(0.711f, 0.747f, 0.755f, 0.5f));
    // What lies on the card is drawn on it: a tap anywhere on it opens the article.
    for (QWidget* v : std::initializer_list<QWidget*>{m_title, m_content, m_image, m_tips, m_arrow, m_line})
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The card with the keys: Return opens it as Space does; the menu key or
// Shift+F10 shows its long-press menu.
bool KXMessageTableViewCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_card) {
        switch (event->type()) {
        // Returning true keeps the button itself from reacting. The ignored flag lets Qt carry the
        // mouse event on to the parent widgets and so to the table.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // Unhandled, so it goes on up to the table.
            event->ignore();
            return true;
        default:
            break;
        }
    }
    // The pointer cases above have already returned, so only keys get this far.
    if (watched == m_card && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad is masked out so that the keypad Enter key counts the same as Return.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Return or Enter with Shift, Ctrl or any other modifier is not handled here and falls
        // through to the base filter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            m_card->click();
            return true;
        }
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            longPressGestureRecognizerHandle();
            return true;
        }
    }
    return TableViewCell::eventFilter(watched, event);
}

void KXMessageTableViewCell::configureCellWithMessage(const KXMessage& message, bool displaysTimestamp)
{
    // Visibility must be set before layoutSubviews below, because the layout reads isHidden to
    // decide which pieces take up room.
    m_timestamp->setVisible(displaysTimestamp);
    m_image->setVisible(!message.msContentImgUrl.isEmpty());
    m_content->setVisible(!message.msContentText.isEmpty());
    m_title->setText(message.msTitle);
    m_card->setAccessibleName(message.msTitle);
    m_content->setText(message.msContentText);
    m_timestamp->setText(messageMinuteDescription(message.timestamp()));
    // Read as a sighted student reads the card: title, summary, time.
    QStringList reading{message.msTitle, message.msContentText};
    if (displaysTimestamp)
        reading << m_timestamp->text();
    // Null and empty parts both compare equal to QString(), so a missing summary or title drops
    // out of the name. For example, a title "A" with no summary and the time shown reads as "A, "
    // followed by the time.
    reading.removeAll(QString());
    setAccessibleName(reading.join(QStringLiteral(", ")));
    // A picture is requested only when there is an address; otherwise the image view stays hidden
    // with whatever prepareForReuse left in it.
    if (!message.msContentImgUrl.isEmpty())
        platform::ImageLoader::shared()->setImageWithURL(m_image, QUrl(message.msContentImgUrl));
    layoutSubviews();
}

double KXMessageTableViewCell::heightForObject(const KXMessage& m, bool displaysTimestamp, double screen)
{
    // 31 is the 21-point time row plus its 10-point gap. Without a time row, only the 10-point gap
    // above the card counts.
    double h = displaysTimestamp ? 31 : 10;
    // 110 is the 100-point picture plus the 10-point gap above it, matching layoutSubviews.
    if (!m.msContentImgUrl.isEmpty())
        h += 110;
    if (!m.msContentText.isEmpty())
        h += calculateHeightByString(m.msContentText, screen - 40, platform::Font::systemFont(14), 10, 65) + 10;
    h += calculateHeightByString(m.msTitle, screen - 40, platform::Font::systemFont(18), 10, 50);
    // Worked example: with the time shown, no picture, no summary and a title measuring 22, the
    // height is 31 + 22 + 74 = 127.
    return h + 30 + 40 + 4;
}

double KXMessageTableViewCell::heightForObject(const KXMessage& m, bool displaysTimestamp)
{
    // Uses the main screen's width, not the table's, so rows are sized for full-width tables.
    return heightForObject(m, displaysTimestamp, screenWidth());
}

void KXMessageTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double W = contentView()->width();
    const double H = contentView()->height();
    // A hidden time row keeps its previous y and gets zero height, so the card starts 10 below
    // that y.
    const QRectF time = m_timestamp->isHidden() ? QRectF(0, m_timestamp->y(), m_timestamp->width(), 0)
                                                : QRectF(0, 0, W, 21);
    m_timestamp->setFrame(time);
    // The card leaves 10 on the left, the right and the bottom, and takes whatever row height
    // heightForObject gave.
    const QRectF card(10, time.bottom() + 10, W - 20, H - time.bottom() - 20);
    m_card->setFrame(card);
    const double titleHeight =
        calculateHeightByString(m_title->text(), screenWidth() - 40, platform::Font::systemFont(18), 10, 50);
    const QRectF title(card.x() + 10, card.y() + 10, card.width() - 20, titleHeight);
    m_title->setFrame(title);
    // A hidden picture becomes a zero-height frame at the title's bottom, so the summary follows
    // the title with no gap for the picture.
    const QRectF image = m_image->isHidden() ? QRectF(title.x(), title.bottom(), title.width(), 0)
                                             : QRectF(title.x(), title.bottom() + 10, title.width(), 100);
    m_image->setFrame(image);
    const QRectF summary =
        m_content->isHidden()
            ? QRectF(title.x(), image.bottom(), title.width(), 0)
            : QRectF(title.x(), image.bottom() + 10, title.width(),
                     calculateHeightByString(m_content->text(), title.width(), m_content->font(), 10, 65));
    m_content->setFrame(summary);
    // The rule sits 9.5 below the summary and is 0.5 tall, so the tip row starts exactly 10 below
    // the summary.
    const QRectF line(card.x(), summary.bottom() + 9.5, card.width(), 0.5);
    // toAlignedRect rounds outward to whole pixels, so the half-point rule is drawn at least one
    // pixel tall.
    m_line->setGeometry(line.toAlignedRect());
    const QRectF tips(title.x(), line.bottom() + 0.5, title.width(), 40);
    m_tips->setFrame(tips);
    // The 14×10 arrow is right-aligned with the title and centred vertically on the tip row.
    m_arrow->setFrame(QRectF(title.right() - 14, tips.center().y() - 5, 14, 10));
}

bool KXMessageTableViewCell::accessibilityActivate()
{
    // A screen reader's activation does what a tap does: it opens the article through the card's
    // click.
    m_card->click();
    return true;
}

QList<platform::TableViewCell::AccessibilityAction> KXMessageTableViewCell::accessibilityCustomActions() const
{
    // The QPointer lets the action do nothing if the cell is destroyed before it runs. The
    // const_cast is needed only because QPointer holds a non-const object.
    QPointer<KXMessageTableViewCell> self(const_cast<KXMessageTableViewCell*>(this));
    return {{QStringLiteral("收藏"), [self] {
                 if (self)
                     self->favourite();
             }}};
}

std::function<void()> KXMessageTableViewCell::tapActionFor(const QWidget* hit)
{
    // Returns an empty function when there is no hit widget, when the card is hidden, or when the
    // hit lies outside the card.
    if (!hit || !m_card->isVisible() || !(hit == m_card || m_card->isAncestorOf(hit)))
        return {};
    QPointer<platform::Button> card(m_card);
    return [card] {
        // The card is checked again when the action runs, because the tap may be carried out after
        // the cell has been reused or destroyed.
        if (card && card->isEnabled())
            card->click();
    };
}

// The table holds the pointer: the card shows its pressed look with the row.
void KXMessageTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    TableViewCell::setHighlighted(highlighted, animated);
    // setDown gives only the pressed look; it does not fire the card's click.
    m_card->setDown(highlighted);
}

void KXMessageTableViewCell::favourite()
{
    // The delegate receives the index path last stored with setIndexPath, so the owner must keep
    // it current on reuse.
    if (m_delegate)
        m_delegate->listCellFavoritesTouchedAtIndexPath(this, m_indexPath);
}

void KXMessageTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_title->setText({});
    m_content->setText({});
    // Cancelling the load keeps a picture for the previous row from arriving after the cell has
    // been reused for another row.
    platform::ImageLoader::shared()->cancelLoadFor(m_image);
    m_image->setImage({});
}

void KXMessageTableViewCell::longPressGestureRecognizerHandle()
{
    auto* menu = platform::EditMenu::sharedMenu();
    // The menu is shared, so its items are replaced on every long press. The item captures the
    // cell directly.
    menu->setMenuItems({{QStringLiteral("收藏"), [this] { favourite(); }}});
    // The card's frame is mapped from content-view coordinates into the cell and trimmed by 4 at
    // the top and bottom, so the menu points at the card.
    menu->setTargetRect(m_card->frame().translated(contentView()->pos()).adjusted(0, 4, 0, -4), this);
    menu->setMenuVisible(true, true);
}

// As with the article cell, the style argument is ignored.
KXWithdrawMessageTableViewCell::KXWithdrawMessageTableViewCell(platform::TableViewCellStyle,
                                                               const QString& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier)
{
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_withdraw = makeLabel(contentView(), {191, 21}, grey(), 13, Qt::AlignHCenter);
    m_withdraw->setText(QStringLiteral("撤回了一条通知"));
    m_timestamp = makeLabel(contentView(), {191, 21}, grey(), 10, Qt::AlignHCenter);
}

void KXWithdrawMessageTableViewCell::configureCellWithMessage(const KXWithdrawMessage& message,
                                                              bool displaysTimestamp)
{
    m_timestamp->setVisible(displaysTimestamp);
    // The time text is set even when hidden, so showing it later needs no second call.
    m_timestamp->setText(messageMinuteDescription(message.timestamp()));
    layoutSubviews();
}

void KXWithdrawMessageTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double W = contentView()->width();
    const QRectF time = m_timestamp->isHidden() ? QRectF(0, m_timestamp->y(), m_timestamp->width(), 0)
                                                : QRectF(0, 0, W, 21);
    m_timestamp->setFrame(time);
    // With the time shown this gives 21 + 10 + 21, plus the 10-point bottom margin, which is 62,
    // the fixed height in heightForObject; without it the total is 10 + 21 + 10 = 41.
    m_withdraw->setFrame(QRectF(0, time.bottom() + 10, W, 21));
}
