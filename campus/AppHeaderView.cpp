/*
 * Shows a service head made of a picture, a name label and a state picture. The getters create
 * each part lazily, and the constructor calls them all so the parts exist at once. Every resize
 * lays the parts out again from the view's height and width.
 */
#include "campus/AppHeaderView.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

using namespace platform;

AppHeaderView::AppHeaderView(QWidget* parent) : View(parent)
{
    imageView();
    textLabel();
    statusIcon();
}

ImageView* AppHeaderView::imageView()
{
    if (!m_imageView)
        m_imageView = new ImageView(this);
    return m_imageView;
}

Label* AppHeaderView::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label(this);
        m_textLabel->setFont(Font::systemFont(20));
        m_textLabel->setBackgroundColor(Qt::transparent);
        m_textLabel->setFrame(QRectF(0, 0, 0, 24));
    }
    return m_textLabel;
}

ImageView* AppHeaderView::statusIcon()
{
    if (!m_statusIcon) {
        m_statusIcon = new ImageView(this);
        m_statusIcon->setFrame(QRectF(0, 0, 55, 13));
    }
    return m_statusIcon;
}

void AppHeaderView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    layoutSubviews();
}

void AppHeaderView::layoutSubviews()
{
    // The square picture starts 18 down and fills the rest of the height: at height 100 the side
    // is 82 at (13, 18), and the label goes to x 110, y 27.
    const double side = height() - 18;
    const QRectF picture(13, 18, side, side);
    imageView()->setFrame(picture);
    // The label's width is width() − side − 25; at width 320 and side 82 that gives 213.
    const QRectF label(picture.right() + 15, picture.top() + 9, width() - side - 25, textLabel()->frame().height());
    textLabel()->setFrame(label);
    const QSizeF state = statusIcon()->frame().size();
    // The state picture keeps its size, aligns left with the label, and its bottom sits 9 above
    // the picture's bottom.
    statusIcon()->setFrame(QRectF(QPointF(label.left(), picture.bottom() - 9 - state.height()), state));
}
