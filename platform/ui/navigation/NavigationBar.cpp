/*
 * Draws the bar at the top of a navigation controller and lays out its parts: a centred title
 * label or title view, a back button, and left and right slots. Each slot shows either an item's
 * custom view or a reused Button set up from the item. showItem binds the bar to one navigation
 * item and listens to its changed signal, so any change reruns rebuild. rebuild refreshes texts,
 * visibility and tab order and then calls layoutItems, which a resize also calls. Colours, fonts
 * and the back image are read from Appearance::shared() at each rebuild and paint, not stored.
 */
#include "platform/ui/navigation/NavigationBar.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Appearance.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

// The chevron used when no back indicator image is set.
Image chevron(const QColor& color)
{
    // The picture is 13 by 21 pixels with a 3-pixel round-capped stroke from (11,2) to (2,10.5) to
    // (11,19), an open left-pointing angle centred vertically.
    QPixmap pm(13, 21);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(11, 2), QPointF(2, 10.5), QPointF(11, 19)}));
    return Image(pm);
}

void configureItemButton(Button* b, BarButtonItem* item)
{
    const Appearance& a = Appearance::shared();
    const QColor tint = item->tintColor().isValid() ? item->tintColor() : a.navigationItemTint;
    b->setTitle(item->title());
    // As on the phone, a bar item's picture is a shape drawn in the bar's
    // tint, so one picture serves the bar and a list row, unless it asks to
    // keep its own colours.
    const Image image = item->image();
    b->setImage(image.renderingMode() == Image::RenderingMode::AlwaysOriginal ? image : image.tinted(tint));
    b->setTitleColor(tint);
    b->setTitleFont(Font::systemFont(16));
    b->setEnabled(item->isEnabled());
    b->setAccessibleName(item->accessibilityLabel());
    // The button is at least 44 wide and a full bar tall, so even a one-glyph title gets a 44 x 44
    // tap area, while longer content keeps its size hint.
    b->resize(b->sizeHint().expandedTo(QSize(44, NavigationBar::kBarHeight)));
}

} // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent)
{
    m_title = new Label(this);
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_backButton = new Button(Button::Custom, this);
    m_backButton->setObjectName("NavigationBarBackButton");
    // The callback is read at click time, so a later showItem replaces it without connecting the
    // button again.
    m_backButton->addTarget([this] {
        if (m_onBack)
            m_onBack();
    });
    m_left = new Button(Button::Custom, this);
    m_right = new Button(Button::Custom, this);
    // The item is looked up at click time rather than captured, so one pair of buttons serves
    // every item the bar shows.
    m_left->addTarget([this] {
        if (m_item && m_item->leftBarButtonItem())
            m_item->leftBarButtonItem()->trigger();
    });
    m_right->addTarget([this] {
        if (m_item && m_item->rightBarButtonItem())
            m_item->rightBarButtonItem()->trigger();
    });
}

void NavigationBar::showItem(NavigationItem* item, NavigationItem* back, const QString& backTitle,
                             std::function<void()> onBack)
{
    // Dropping every connection from the old item stops its changed signal from rebuilding the bar
    // once another item is shown.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    m_backItem = back;
    m_backTitle = backTitle;
    m_onBack = std::move(onBack);
    if (item)
        connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

void NavigationBar::rebuild()
{
    const Appearance& a = Appearance::shared();
    m_title->setFont(a.navigationTitleFont);
    m_title->setTextColor(a.navigationTitleColor);
    m_title->setText(m_item ? m_item->title() : QString());

    // The previous item's title view is only hidden, not deleted or handed back; it stays a child
    // of the bar.
    if (m_titleView && (!m_item || m_item->titleView() != m_titleView))
        m_titleView->hide();
    m_titleView = m_item ? m_item->titleView() : nullptr;
    if (m_titleView) {
        // setParent leaves a widget hidden, so show() has to follow the reparenting.
        m_titleView->setParent(this);
        m_titleView->show();
    }
    m_title->setVisible(!m_titleView);

    // Each side ends in one of three states: a custom view with the button hidden, a button
    // configured from a plain item, or nothing. custom is a reference to the member, so the bar
    // remembers which view to hide on the next rebuild.
    auto setupSide = [&](Button* button, QPointer<QWidget>& custom, BarButtonItem* item) {
        if (custom && (!item || item->customView() != custom))
            custom->hide();
        custom = item ? item->customView() : nullptr;
        if (custom) {
            custom->setParent(this);
            custom->show();
            button->hide();
        } else if (item) {
            configureItemButton(button, item);
            button->show();
        } else {
            button->hide();
        }
    };
    setupSide(m_left, m_leftCustom, m_item ? m_item->leftBarButtonItem() : nullptr);
    setupSide(m_right, m_rightCustom, m_item ? m_item->rightBarButtonItem() : nullptr);

    // The back button needs a screen below, so the root screen never shows one, and a left item
    // takes its place.
    const bool showBack = m_backItem && m_item && !m_item->hidesBackButton()
                          && !m_item->leftBarButtonItem();
    m_backButton->setVisible(showBack);
    if (showBack) {
        QString t = m_backTitle;
        m_backButton->setImage(a.navigationBackIndicator.isNull()
                                   ? chevron(a.navigationItemTint)
                                   : a.navigationBackIndicator);
        m_backButton->setTitle(t);
        // A back button with an empty title still gets a spoken name, the fixed back word.
        m_backButton->setAccessibleName(t.isEmpty() ? QStringLiteral("返回") : t);
        m_backButton->setTitleColor(a.navigationItemTint);
        m_backButton->setTitleFont(Font::systemFont(16));
        m_backButton->setContentHorizontalAlignment(Qt::AlignLeft);
        m_backButton->setContentEdgeInsets(QMarginsF(8, 0, 0, 0));
        // The width is the text advance plus the image width plus 16. With the 13-wide chevron and
        // a 40-point title that gives 69; it is capped at a third of the bar, which is 125 on a
        // 375-wide bar.
        const qreal w = QFontMetricsF(Font::systemFont(16)).horizontalAdvance(t)
                        + m_backButton->image().size().width() + 16;
        m_backButton->resize(qMin(qCeil(w), width() / 3), kBarHeight);
    }
    layoutItems();
    // Tab reads the bar from left to right: a title view or a side view
    // joins the bar later than its buttons, and Qt would put it last.
    QWidget* previous = nullptr;
    for (QWidget* w : {static_cast<QWidget*>(m_backButton), static_cast<QWidget*>(m_left), m_leftCustom.data(),
                       m_titleView.data(), static_cast<QWidget*>(m_right), m_rightCustom.data()}) {
        // Widgets that are absent or take no focus are skipped, so the chain links only the ones
        // Tab can reach.
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    update();
}

void NavigationBar::layoutItems()
{
    // Everything sits in the lower 44 points; the upper 20 (64 - 44) are left for the status bar.
    const int top = kTotalHeight - kBarHeight;
    int leftEdge = 0;
    int rightEdge = width();
    if (m_backButton->isVisible()) {
        m_backButton->move(0, top);
        // The back button sits flush at x 0 and reserves its whole width on the left.
        leftEdge = m_backButton->width();
    }
    if (m_leftCustom) {
        // Custom views are centred vertically in the bar, 8 points in from the edge, like the
        // plain buttons.
        m_leftCustom->move(8, top + (kBarHeight - m_leftCustom->height()) / 2);
        leftEdge = qMax(leftEdge, m_leftCustom->geometry().right() + 1);
    } else if (m_left->isVisible()) {
        m_left->move(8, top);
        leftEdge = qMax(leftEdge, m_left->geometry().right() + 1);
    }
    if (m_rightCustom) {
        m_rightCustom->move(width() - 8 - m_rightCustom->width(),
                            top + (kBarHeight - m_rightCustom->height()) / 2);
        rightEdge = m_rightCustom->x();
    } else if (m_right->isVisible()) {
        m_right->move(width() - 8 - m_right->width(), top);
        rightEdge = m_right->x();
    }
    // The label is inset equally on both sides by the wider occupied edge plus 4, so its text
    // stays centred on the bar. For example, width 375, a back button 69 wide and a right item
    // starting at 320 (55 used) give side 73 and a 229-wide label.
    const int side = qMax(leftEdge, width() - rightEdge) + 4;
    if (m_titleView) {
        // A title view is centred by its own size and is not narrowed to fit between the side
        // items.
        m_titleView->move((width() - m_titleView->width()) / 2,
                          top + (kBarHeight - m_titleView->height()) / 2);
    }
    // qMax keeps the width at 0 or more when the side items take more than half the bar.
    m_title->setGeometry(side, top, qMax(0, width() - 2 * side), kBarHeight);
}

void NavigationBar::resizeEvent(QResizeEvent*)
{
    layoutItems();
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const Appearance& a = Appearance::shared();
    // The solid colour goes down first, so a background image with transparent parts still shows
    // it underneath.
    p.fillRect(rect(), a.navigationBarColor);
    if (!a.navigationBarBackground.isNull())
        a.navigationBarBackground.draw(p, QRectF(rect()));
    // A half-point line runs along the bottom edge in translucent black (alpha 60 of 255), with
    // its rectangle passed through ViewFrame::pixelRect.
    p.fillRect(ViewFrame::pixelRect(QRectF(0, height() - 0.5, width(), 0.5)), QColor(0, 0, 0, 60));
}

} // namespace platform
