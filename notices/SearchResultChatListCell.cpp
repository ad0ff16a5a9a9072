// The keyword search's result row: letter tile, sender name, coloured match count.
#include "notices/SearchResultChatListCell.h"

#include "core/GVGlobalConfig.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"

// Identifier that rows of this class are registered and dequeued under; the constructor uses it
// when none is given.
const QString SearchResultChatListCell::kReuseIdentifier = QStringLiteral("SearchResultChatListCell");

namespace {

// Side of the square avatar button and letter tile; half of it becomes the corner radius, so both
// show as a circle 50 points wide.
constexpr double kAvatarSize = 50;
// Left edge of the title, detail and separator: a 10-point margin, the 50-point avatar and a
// 10-point gap.
constexpr double kTextX = 70;
// Thickness of the separator along the bottom of the row.
constexpr double kLineHeight = 0.7;

} // namespace

SearchResultChatListCell::SearchResultChatListCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                                   QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::white);
    // The row shows its own letter tile instead of the base class's image view.
    delete imageView();

    platform::Label* title = textLabel();
    title->setBackgroundColor(Qt::transparent);
    title->setFont(platform::Font::systemFont(16));
    platform::Label* detail = detailTextLabel();
    detail->setFont(platform::Font::systemFont(14));
    // The match count is grey; setMatchCount colours only the quoted keyword inside it.
    detail->setTextColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#7f7f7f")));
    detail->setBackgroundColor(Qt::transparent);

    // On the row itself, not in its content view.
    auto* line = new platform::View(this);
    line->setBackgroundColor(platform::SystemColors::groupTableViewBackgroundColor());
    // The separator lets mouse events pass through to the row underneath.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lineView = line;

    m_avatarButton = new platform::Button(platform::Button::Custom, contentView());
    m_avatarButton->setObjectName(QStringLiteral("avatarButton"));
    platform::Layer::setCornerRadius(m_avatarButton, kAvatarSize / 2);
    platform::Layer::setMasksToBounds(m_avatarButton, true);
    // Taps go to the row; a screen reader hears the row's texts.
    m_avatarButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatarButton->setFocusPolicy(Qt::NoFocus);
    m_avatarButton->setAccessibleName(QStringLiteral("头像"));

    m_tagLabel = new platform::Label(contentView());
    // Starting size only; layoutSubviews moves the tile onto the avatar.
    m_tagLabel->setFrame(QRectF(0, 0, kAvatarSize, kAvatarSize));
    m_tagLabel->setTextAlignment(Qt::AlignHCenter);
    m_tagLabel->setFont(platform::Font::systemFont(26));
    m_tagLabel->setTextColor(Qt::white);
    m_tagLabel->setBackgroundColor(Qt::transparent);
    // The tile ignores the mouse, so a tap on the avatar selects the row.
    m_tagLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* selected = new platform::View;
    selected->setBackgroundColor(platform::SystemColors::groupTableViewBackgroundColor());
    // A selected row turns the same grey as the separator.
    setSelectedBackgroundView(selected);
    // m_tagLabel now exists, so this call places every subview; the base's earlier calls returned
    // early.
    layoutSubviews();
}

// Every row is the same height, whatever the table and index path.
double SearchResultChatListCell::tableViewHeightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    return kRowHeight;
}

// For count "3" and keyword "数学" the text is 3条与"数学"相关通知. The quoted keyword starts at index 3 and
// is 4 characters long, so the range is (3, 4). The two-argument arg() does not substitute again
// inside count or keyword, so a '%' in either stays as it is.
void SearchResultChatListCell::setMatchCount(const QString& count, const QString& keyword)
{
    const QString text = QStringLiteral("%1条与\"%2\"相关通知").arg(count, keyword);
    const QString quoted = QLatin1Char('"') + keyword + QLatin1Char('"');
    QList<platform::Label::ColoredRange> ranges;
    // The range starts at the first place the quoted keyword occurs.
    if (const qsizetype at = text.indexOf(quoted); at >= 0)
        ranges.append({int(at), int(quoted.size()), GVGlobalConfig::colorWithHexString(QStringLiteral("#2dc5ff"))});
    detailTextLabel()->setAttributedText(text, ranges);
}

void SearchResultChatListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // The base lays out while this row is still being made.
    if (!m_tagLabel)
        return;
    QWidget* content = contentView();
    const double contentW = content->width();
    const double contentH = content->height();
    // The avatar is centred vertically; in a 70-point row its top is at y 10.
    const QRectF avatar(10, (contentH - kAvatarSize) / 2, kAvatarSize, kAvatarSize);
    m_avatarButton->setFrame(avatar);
    platform::Label* title = textLabel();
    // The title sits at y 13 and the detail at y 37, each 20 points high, and both run to the
    // right edge.
    title->setFrame(QRectF(kTextX, 13, contentW - kTextX, 20));
    detailTextLabel()->setFrame(QRectF(kTextX, 37, contentW - kTextX, 20));
    // The tile's letter is taken again from the title on every layout, so after a title change a
    // new layout updates it.
    m_tagLabel->setText(platform::firstGrapheme(title->text()));
    // The tile's frame is centred on the avatar and is the same size, so the two coincide.
    m_tagLabel->setFrame(QRectF(avatar.center().x() - kAvatarSize / 2, avatar.center().y() - kAvatarSize / 2,
                                kAvatarSize, kAvatarSize));
    // The separator is a child of the row, but its frame is computed from the content view's size.
    m_lineView->setGeometry(QRectF(kTextX, contentH - kLineHeight, contentW - kTextX, kLineHeight).toRect());
    // Raising keeps the separator above the content view, which is its sibling.
    m_lineView->raise();
}
