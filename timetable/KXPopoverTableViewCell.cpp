/*
 * Draws a row of the week list: centred text in the normal blue, a dot that starts hidden, and two
 * button-picture backgrounds built on first use. The highlighted background becomes the cell's
 * selected background view. The selected background is a hidden child that the list controller
 * installs through setBackgroundView. layoutSubviews keeps both backgrounds at the cell's full
 * size and insets their pictures. prepareForReuse removes the background view, restores the blue
 * text and hides the dot, so a reused row starts plain.
 */
#include "timetable/KXPopoverTableViewCell.h"

#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

KXPopoverTableViewCell::KXPopoverTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                               QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::transparent);
    // This getter builds the highlighted background and its picture together.
    setSelectedBackgroundView(highlightedCellBackground());
    textLabel()->setFont(platform::Font::systemFont(19));
    textLabel()->setTextColor(normalTextColor());
    textLabel()->setTextAlignment(Qt::AlignHCenter);
    dotImageView()->setParent(contentView());
    dotImageView()->hide();
}

QColor KXPopoverTableViewCell::normalTextColor()
{
    return GVGlobalConfig::colorWithHexString(QStringLiteral("#15b3f0"));
}

platform::ImageView* KXPopoverTableViewCell::makeButtonImageView(QWidget* parent)
{
    auto* view = new platform::ImageView(parent);
    // Cap insets of 5 on every side keep the picture's corners fixed while its middle stretches to
    // the row's size.
    view->setImage(platform::Image::named(QStringLiteral("curriculum_pop_button@2x.png"))
                       .resizableWithCapInsets(QMarginsF(5, 5, 5, 5)));
    return view;
}

QWidget* KXPopoverTableViewCell::highlightedCellBackground()
{
    if (!m_highlightedCellBackground) {
        // Built without a parent, unlike the selected background, which is built as a child of the
        // cell.
        m_highlightedCellBackground = new QWidget;
        highlightedCellBackgroundImageView();
    }
    return m_highlightedCellBackground;
}

platform::ImageView* KXPopoverTableViewCell::highlightedCellBackgroundImageView()
{
    if (!m_highlightedImageView) {
        // Making the background may have made its picture already.
        QWidget* host = highlightedCellBackground();
        if (!m_highlightedImageView)
            m_highlightedImageView = makeButtonImageView(host);
    }
    return m_highlightedImageView;
}

QWidget* KXPopoverTableViewCell::selectedCellBackground()
{
    if (!m_selectedCellBackground) {
        m_selectedCellBackground = new QWidget(this);
        m_selectedCellBackground->hide();
        selectedCellBackgroundImageView();
    }
    return m_selectedCellBackground;
}

platform::ImageView* KXPopoverTableViewCell::selectedCellBackgroundImageView()
{
    if (!m_selectedImageView) {
        // Making the background may have made its picture already: one
        // picture, not a second one left at the default place and size.
        QWidget* host = selectedCellBackground();
        if (!m_selectedImageView)
            m_selectedImageView = makeButtonImageView(host);
    }
    return m_selectedImageView;
}

platform::ImageView* KXPopoverTableViewCell::dotImageView()
{
    if (!m_dotImageView) {
        m_dotImageView = new platform::ImageView(platform::Image::named(QStringLiteral("new_dot")), contentView());
        m_dotImageView->setFrame(QRectF(0, 0, 10, 10));
        m_dotImageView->hide();
    }
    return m_dotImageView;
}

void KXPopoverTableViewCell::setBackgroundView(QWidget* view)
{
    // Setting the same view again does nothing, not even a relayout.
    if (m_backgroundView == view)
        return;
    if (m_backgroundView)
        m_backgroundView->hide();
    m_backgroundView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        // It fills the cell and is lowered under the content, so the text and dot are drawn on top
        // of it.
        view->lower();
        view->show();
    }
    layoutSubviews();
}

void KXPopoverTableViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // Reused rows lose the selected look. The controller installs it again only on the selected
    // row.
    setBackgroundView(nullptr);
    textLabel()->setTextColor(normalTextColor());
    dotImageView()->hide();
}

void KXPopoverTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRectF content = QRectF(contentView()->geometry());
    // Example: content of 190×38 gives an inset of (5, 2, 180, 34).
    const QRectF inset(5, 2, content.width() - 10, content.height() - 4);
    if (m_highlightedCellBackground)
        m_highlightedCellBackground->setGeometry(rect());
    if (m_selectedCellBackground)
        m_selectedCellBackground->setGeometry(rect());
    // These getters build any background that is missing, so after one layout both backgrounds and
    // their pictures exist.
    highlightedCellBackgroundImageView()->setFrame(inset);
    selectedCellBackgroundImageView()->setFrame(inset);
    // A 10×10 dot sits 9 points in from the content's right edge and is centred on the cell's
    // height. For a width of 190 and a height of 38, the frame is (171, 14, 10, 10).
    dotImageView()->setFrame(QRectF(content.width() - 9 - 10, (height() - 10) / 2.0, 10, 10));
}
