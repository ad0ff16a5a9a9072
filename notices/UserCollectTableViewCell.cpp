// The favourite article card; the text card shares its layout.
#include "notices/UserCollectTableViewCell.h"

#include "core/GVGlobalConfig.h"
#include "core/UIViewNIB.h"
#include "notices/KXMessageTableViewCell.h"
#include "notices/NoticeTimeText.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/EditMenu.h"

#include <QKeyEvent>
#include <unordered_map>

namespace {

// Grey used for the summary and the timestamp.
QColor grey()
{
    return GVGlobalConfig::colorWithHexString(QStringLiteral("#7f7f7f"));
}

// Half-transparent colour shared by both hairlines.
QColor hairline()
{
    return QColor::fromRgbF(0.711f, 0.747f, 0.755f, 0.5f);
}

// Every label made here has a transparent background and is centred vertically, whatever
// horizontal alignment it is given.
platform::Label* makeLabel(QWidget* parent, const QColor& colour, const QFont& font, Qt::Alignment alignment)
{
    auto* label = new platform::Label(parent);
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(colour);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A hairline is an image view that shows only its background colour.
platform::ImageView* makeHairline(QWidget* parent)
{
    auto* line = new platform::ImageView(parent);
    line->setBackgroundColor(hairline());
    return line;
}

} // namespace

UserCollectTableViewCell::UserCollectTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier)
{
    // The row never looks selected; the card button handles touches instead.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* content = contentView();

    m_bgBtn = new platform::Button(platform::Button::Custom, content);
    setCardBackground(m_bgBtn);
    // A tap calls bgBtnTouched, which hides the shared menu and tells the delegate.
    m_bgBtn->addTarget([this] { bgBtnTouched(); });
    // The card takes its own touches, so it carries the long press.
    auto* press = new platform::LongPressGestureRecognizer([this](platform::GestureRecognizer* r) {
        // The menu opens once for each press, when the press is recognised, not again as it moves
        // or ends.
        if (r->state() == platform::GestureRecognizerState::Began)
            longPressGestureRecognizerHandle();
    });
    // The press must last 0.4 seconds.
    press->setMinimumPressDuration(0.4);
    platform::GestureRecognizer::addToView(m_bgBtn, press);
    // From the keyboard, the menu key (or Shift+F10) on the focused card
    // stands in for the long press.
    m_bgBtn->installEventFilter(this);

    m_title = makeLabel(content, Qt::black, platform::Font::boldSystemFont(18), Qt::AlignLeft);
    m_title->setNumberOfLines(2);
    m_content = makeLabel(content, grey(), platform::Font::systemFont(14), Qt::AlignLeft);
    m_content->setNumberOfLines(3);
    m_image = new platform::ImageView(content);
    // The picture fills its 100-point strip and is cropped to keep its proportions.
    m_image->setContentMode(platform::ImageView::ScaleAspectFill);
    m_tips = makeLabel(content, Qt::black, platform::Font::systemFont(14), Qt::AlignLeft);
    m_tips->setText(QStringLiteral("详细"));
    m_arrow = new platform::ImageView(platform::Image::named(QStringLiteral("youa")), content);
    m_line = makeHairline(content);
    // The timestamp is right-aligned within its 80-point box at the card's right edge.
    m_timestamp = makeLabel(content, grey(), platform::Font::systemFont(14), Qt::AlignRight);
    m_topLine = makeHairline(content);

    // The avatar is created after the card, so it lies above it. It takes no focus and lets the
    // mouse through, so a tap on it reaches the card.
    m_avatar = new platform::Button(platform::Button::Custom, content);
    m_avatar->setFocusPolicy(Qt::NoFocus);
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // 25 is half of the 50-point avatar frame set in layoutSubviews, which makes it round.
    setCornerRadius(m_avatar, 25);
    // The white letter lies over the avatar and is shown only when the notice has no icon.
    m_tag = makeLabel(content, Qt::white, platform::Font::systemFont(26), Qt::AlignHCenter);
    // What lies on the card is drawn on it: a tap anywhere on it opens the notice.
    for (QWidget* v : std::initializer_list<QWidget*>{m_title, m_content, m_image, m_tips, m_arrow, m_line,
                                                     m_timestamp, m_topLine, m_tag})
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Measured heights are cached by text, width, font key and both limits. The hash leaves the limits
// out, but the equality check still compares them. A miss calls the global measuring function and
// stores the result.
double UserCollectTableViewCell::calculateHeightByString(const QString& text, double width, const QFont& font,
                                                         double defaultHeight, double maxHeight)
{
    // The list is rebuilt on every appearance; measuring each stored text
    // again would take most of that time. Main thread only.
    struct Key {
        QString text;
        double width;
        QString font;
        double min, max;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return qHash(k.text) ^ qHash(k.width) ^ qHash(k.font); }
    };
    static std::unordered_map<Key, double, KeyHash> measured;
    // Past 4096 entries the whole cache is dropped, which bounds its memory; later calls measure
    // again.
    if (measured.size() > 4096)
        measured.clear();
    const Key key{text, width, font.key(), defaultHeight, maxHeight};
    if (const auto it = measured.find(key); it != measured.end())
        return it->second;
    const double height = ::calculateHeightByString(text, width, font, defaultHeight, maxHeight);
    measured.emplace(key, height);
    return height;
}

void UserCollectTableViewCell::configureCellWithMessage(const UserCollectMessage& message)
{
    // The hidden flags are set first because layoutSubviews reads them to decide frames.
    m_image->setHidden(message.msContentImgUrl.isEmpty());
    m_content->setHidden(message.msContentText.isEmpty());
    m_title->setText(message.msTitle);
    m_content->setText(message.msContentText);
    m_timestamp->setText(NoticeTimeText::textForDate(message.timestamp()));
    // The icon is read from notice.from_info.icon in the stored item.
    const QString icon = platform::availableStringValue(
        message.dataInfo.value(QStringLiteral("notice")).toMap().value(QStringLiteral("from_info")).toMap().value(
            QStringLiteral("icon")));
    platform::ImageLoader* loader = platform::ImageLoader::shared();
    if (!icon.isEmpty()) {
        m_tag->hide();
        // The icon loads into the avatar's background, and the letter tile is hidden.
        loader->setBackgroundImageWithURL(m_avatar, QUrl(icon), platform::Button::Normal);
    } else {
        m_tag->show();
        // Without an icon, any load still pending for the avatar is cancelled, and a letter image
        // made from the title is shown.
        loader->cancelLoadFor(m_avatar);
        m_avatar->setBackgroundImage(GVGlobalConfig::colorImageForFirstLetterWithString(message.msTitle));
    }
    // The tile's text is set even when the tile is hidden.
    m_tag->setText(platform::firstGrapheme(message.msTitle));
    // The picture loads only when there is a URL; otherwise it stays hidden and empty after
    // prepareForReuse.
    if (!message.msContentImgUrl.isEmpty())
        loader->setImageWithURL(m_image, QUrl(message.msContentImgUrl));
    m_bgBtn->setAccessibleName(message.msTitle);
    m_avatar->setAccessibleName(message.msTitle);
    // Layout runs again with the new texts and hidden flags.
    layoutSubviews();
}

// The height uses the screen width, not the cell's. The text width W − 40 matches a card inset 10
// on each side with text inset a further 10. With no picture and no summary: 10 + 120 = 130. With
// a picture and a summary measuring 40: 120 + 50 + 120 = 290.
double UserCollectTableViewCell::heightForObject(const UserCollectMessage& message)
{
    const double W = platform::Window::mainScreenSize().width();
    double h = message.msContentImgUrl.isEmpty() ? 10 : 120;
    if (!message.msContentText.isEmpty())
        h += calculateHeightByString(message.msContentText, W - 40, platform::Font::systemFont(14), 10, 65) + 10;
    return h + 120;
}

void UserCollectTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double W = contentView()->width();
    const double H = contentView()->height();
    // The card is inset 10 points on every side of the content view.
    const QRectF card(10, 10, W - 20, H - 20);
    m_bgBtn->setFrame(card);
    const QRectF avatar(card.x() + 10, card.y() + 10, 50, 50);
    m_avatar->setFrame(avatar);
    m_tag->setFrame(avatar);
    // With W 375 the card is 355 wide, the avatar ends at x 70, and the title starts at 80 and is
    // 355 − 95 − 70 = 190 wide. It ends at 270, 5 points before the timestamp at 275.
    const QRectF title(avatar.right() + 10, card.y() + 10, card.width() - 95 - avatar.right(), 50);
    m_title->setFrame(title);
    // The 21-point-high timestamp is centred on the title's middle.
    m_timestamp->setFrame(QRectF(card.right() - 10 - 80, title.center().y() - 10.5, 80, 21));
    // Hairlines go through the view's frame rule, which keeps them a pixel
    // at half-point positions.
    platform::View::setFrame(m_topLine, QRectF(card.x(), title.bottom() + 5, card.width(), 0.5));
    // A hidden picture gets zero height at the title's bottom, so the summary moves up; a shown
    // one leaves a 10-point gap and is 100 high.
    const QRectF image = m_image->isHidden() ? QRectF(avatar.x(), title.bottom(), card.width() - 20, 0)
                                             : QRectF(avatar.x(), title.bottom() + 10, card.width() - 20, 100);
    m_image->setFrame(image);
    const double textWidth = card.width() - 20;
    // The summary's height comes from the virtual maxContentHeight, so a subclass can allow taller
    // text than the 65 used here.
    const QRectF text =
        m_content->isHidden()
            ? QRectF(avatar.x(), image.bottom(), textWidth, 0)
            : QRectF(avatar.x(), image.bottom() + 10, textWidth,
                     calculateHeightByString(m_content->text(), textWidth, m_content->font(), 10, maxContentHeight()));
    m_content->setFrame(text);
    // The lower hairline lies 5.5 below the summary; "详细" fills 40 points below it, with its 14×10
    // arrow centred vertically at the right.
    const QRectF line(card.x(), text.bottom() + 5.5, card.width(), 0.5);
    platform::View::setFrame(m_line, line);
    const QRectF tips(avatar.x(), line.bottom() + 0.5, card.width() - 20, 40);
    m_tips->setFrame(tips);
    m_arrow->setFrame(QRectF(card.right() - 10 - 14, tips.center().y() - 5, 14, 10));
}

// Texts, the picture and its pending load are cleared; the avatar and tile are left for
// configureCellWithMessage to replace.
void UserCollectTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_title->setText(QString());
    m_content->setText(QString());
    platform::ImageLoader::shared()->cancelLoadFor(m_image);
    m_image->setImage({});
}

void UserCollectTableViewCell::bgBtnTouched()
{
    // The menu is hidden first, so a menu shown for this card or another does not stay up after a
    // tap.
    platform::EditMenu::sharedMenu()->setMenuVisible(false, true);
    if (m_delegate)
        m_delegate->listCellBgBtnTouchedAtIndexPath(this, m_indexPath);
}

// Called by the menu's only item; without a delegate nothing happens.
void UserCollectTableViewCell::favorites()
{
    if (m_delegate)
        m_delegate->listCellFavoritesTouchedAtIndexPath(this, m_indexPath);
}

bool UserCollectTableViewCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bgBtn && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes the key, so the button does not handle it as well; every other
        // event goes to the base class.
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier)) {
            longPressGestureRecognizerHandle();
            return true;
        }
    }
    return TableViewCell::eventFilter(watched, event);
}

void UserCollectTableViewCell::longPressGestureRecognizerHandle()
{
    auto* menu = platform::EditMenu::sharedMenu();
    menu->setMenuItems({{QStringLiteral("取消收藏"), [this] { favorites(); }}});
    // The card's frame is in content-view coordinates; shifting it by the content view's position
    // gives cell coordinates, and it is shrunk 4 points at the top and bottom.
    menu->setTargetRect(m_bgBtn->frame().translated(contentView()->pos()).adjusted(0, 4, 0, -4), this);
    menu->setMenuVisible(true, true);
}
