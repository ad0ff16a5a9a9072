/*
 * Each row object passes its cell class to CellObject, and the table builds a cell of that class
 * and fills it through shouldUpdateCellWithObject. That method refuses objects of any other type,
 * sets the texts, starts the picture's load with a bundled placeholder, then lays out again.
 * layoutSubviews sizes the square picture from the content view's height and positions the labels
 * around the picture.
 */
#include "account/NIImageTitleCellObjects.h"

#include "account/AccountStyle.h"
#include "core/GVGlobalConfig.h"
#include "core/UIViewNIB.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"

NIBigImageTitleCellObject::NIBigImageTitleCellObject(const QString& title, const QString& subTitle,
                                                     const QUrl& imageUrl)
    : platform::CellObject(platform::CellClass::of<NIBigImageTitleCell>()), m_title(title), m_subTitle(subTitle),
      m_imageUrl(imageUrl)
{
}

std::shared_ptr<NIBigImageTitleCellObject> NIBigImageTitleCellObject::objectWithTitle(const QString& title,
                                                                                      const QString& subTitle,
                                                                                      const QUrl& imageUrl)
{
    return std::make_shared<NIBigImageTitleCellObject>(title, subTitle, imageUrl);
}

NIBigImageTitleCell::NIBigImageTitleCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                         QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    // A radius of 34 is half of 68, the picture's side in an 88-point-high content view, so the
    // picture is drawn as a circle.
    setCornerRadius(imageView(), 34);
    setBorderLineWithColor(imageView(), Qt::lightGray);
    textLabel()->setFont(platform::Font::systemFont(18));
    detailTextLabel()->setFont(platform::Font::systemFont(16));
}

bool NIBigImageTitleCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto row = std::dynamic_pointer_cast<NIBigImageTitleCellObject>(object);
    // A row of another type leaves the cell unchanged.
    if (!row)
        return false;
    textLabel()->setText(row->title());
    detailTextLabel()->setText(row->subTitle());
    // The placeholder shows until the picture at the address has loaded.
    platform::ImageLoader::shared()->setImageWithURL(imageView(), row->imageUrl(),
                                                     platform::Image::named(QStringLiteral("sign-up_avatar_default.png")));
    // New texts change the labels' size hints, which layoutSubviews reads.
    layoutSubviews();
    return true;
}

void NIBigImageTitleCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRectF c = contentView()->rect();
    // The picture's side is the height minus 20, never below zero. Example: 88 gives 68, at x 13,
    // vertically centred.
    const qreal side = qMax<qreal>(0, c.height() - 20);
    imageView()->setFrame(QRectF(13, c.center().y() - side / 2, side, side));
    // Example: a 68-point picture puts both labels at x 93.
    const qreal left = side + 25;
    // The title is centred 15 points above the middle and the subtitle 15 points below it, each
    // width clamped at zero.
    for (auto [label, offset] : {std::pair{textLabel(), -15.0}, std::pair{detailTextLabel(), 15.0}}) {
        const qreal h = label->sizeHint().height();
        label->setFrame(QRectF(left, c.center().y() + offset - h / 2, qMax<qreal>(0, c.width() - left - 10), h));
    }
}

NIHeaderImageTitleCellObject::NIHeaderImageTitleCellObject(const QString& title, const QUrl& imageUrl)
    : platform::CellObject(platform::CellClass::of<NIHeaderImageTitleCell>()), m_title(title), m_imageUrl(imageUrl)
{
}

std::shared_ptr<NIHeaderImageTitleCellObject> NIHeaderImageTitleCellObject::objectWithTitle(const QString& title,
                                                                                            const QUrl& imageUrl)
{
    return std::make_shared<NIHeaderImageTitleCellObject>(title, imageUrl);
}

NIHeaderImageTitleCell::NIHeaderImageTitleCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                               QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    textLabel()->setFont(platform::Font::boldSystemFont(18));
    m_picture = new platform::ImageView(contentView());
    setCornerRadius(m_picture, 5);
    setBorderLineWithColor(m_picture, GVGlobalConfig::colorWithHexString(QStringLiteral("#d5d5d5")));
    // The line is a child of the cell itself, not of the content view, so its width comes from the
    // whole cell.
    auto* line = new platform::View(this);
    line->setBackgroundColor(account::kGroupTableViewBackground);
    m_bottomLine = line;
}

bool NIHeaderImageTitleCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto row = std::dynamic_pointer_cast<NIHeaderImageTitleCellObject>(object);
    if (!row)
        return false;
    textLabel()->setText(row->title());
    platform::ImageLoader::shared()->setImageWithURL(m_picture, row->imageUrl(),
                                                     platform::Image::named(QStringLiteral("wo_toux")));
    layoutSubviews();
    return true;
}

void NIHeaderImageTitleCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // Returns early while the picture or the line has not been made yet.
    if (!m_picture || !m_bottomLine)
        return;
    const QRectF c = contentView()->rect();
    const qreal side = qMax<qreal>(0, c.height() - 20);
    // The picture sits at the right with a 10-point margin. Example: content 320 by 80 gives side
    // 60 at x 250.
    m_picture->setFrame(QRectF(c.width() - 10 - side, c.center().y() - side / 2, side, side));
    const qreal h = textLabel()->sizeHint().height();
    // The title runs from x 16 to 10 points left of the picture; with the picture at 250, the
    // title is 224 wide.
    textLabel()->setFrame(QRectF(16, c.center().y() - h / 2, qMax<qreal>(0, m_picture->x() - 26), h));
    // Half a point is a device pixel's line at the content's foot.
    m_bottomLine->setGeometry(16, int(c.bottom()) - 1, width() - 16, 1);
    // Raised above its siblings so the content view does not cover it.
    m_bottomLine->raise();
}
