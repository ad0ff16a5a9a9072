/*
 * A painted button that keeps titles, colours, images and backgrounds in per-state hashes. lookup
 * resolves each one from the current state(), which is built from enabled, down and selected.
 * refreshText keeps QAbstractButton's text equal to the current title. paintEvent draws the
 * background, then the image and the title side by side in the inset content area, then the border
 * and the focus ring. Clicks emit touchUpInside, which the actions from addTarget listen to.
 */
#include "platform/ui/controls/Button.h"

#include "platform/ui/controls/FocusRing.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/kernel/Window.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

namespace platform {

namespace {

constexpr qreal kDisabledImageOpacity = 0.45;

// Returns the image size unchanged when it fits or when either size is empty. Otherwise it shrinks
// to fit the room, keeping its aspect: 40×20 in a 30×30 room becomes 30×15.
QSizeF fittedImageSize(const QSizeF& image, const QSizeF& room)
{
    if (image.isEmpty() || room.isEmpty() || (image.width() <= room.width() && image.height() <= room.height()))
        return image;
    return image.scaled(room, Qt::KeepAspectRatio);
}

}

Button::Button(Type type, QWidget* parent) : QAbstractButton(parent), m_type(type)
{
    m_font = Font::systemFont(type == System ? 15 : 17);
    // Tab reaches it, a click does not take the focus from a field (a tap on
    // the phone leaves the keyboard where it is).
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &Button::touchUpInside);
    // Pressing and releasing toggle the Highlighted state, which may have its own title.
    connect(this, &QAbstractButton::pressed, this, [this] { refreshText(); update(); });
    connect(this, &QAbstractButton::released, this, [this] { refreshText(); update(); });
}

// Resolves in this order: the exact state, then Selected alone if the state has it, then Normal,
// then the fallback. Disabled|Selected (6) tries 6, then 4, then 0.
template <class T> T Button::lookup(const QHash<int, T>& map, State s, const T& fallback) const
{
    if (auto it = map.constFind(int(s)); it != map.constEnd())
        return *it;
    if (s & Selected) {
        if (auto it = map.constFind(int(Selected)); it != map.constEnd())
            return *it;
    }
    if (auto it = map.constFind(int(Normal)); it != map.constEnd())
        return *it;
    return fallback;
}

Button::State Button::state() const
{
    // Disabled outranks Highlighted, so a disabled button never reads as pressed; Selected is ORed
    // onto either.
    int s = Normal;
    if (!isEnabled())
        s = Disabled;
    else if (isDown())
        s = Highlighted;
    if (m_selected)
        s |= Selected;
    return State(s);
}

void Button::setTitle(const QString& title, State state)
{
    m_titles.insert(int(state), title);
    refreshText();
    update();
}

QString Button::title(State state) const
{
    return m_titles.value(int(state));
}

QString Button::currentTitle() const
{
    return lookup(m_titles, state(), QString());
}

void Button::refreshText()
{
    const QString t = currentTitle();
    // Skips setText when the title is unchanged, so no needless text change goes out.
    if (t != text())
        setText(t);
}

void Button::setTitleColor(const QColor& color, State state)
{
    m_colors.insert(int(state), color);
    update();
}

QColor Button::titleColor(State state) const
{
    return m_colors.value(int(state));
}

void Button::setImage(const Image& image, State state)
{
    m_images.insert(int(state), image);
    update();
}

Image Button::image(State state) const
{
    return m_images.value(int(state));
}

void Button::setBackgroundImage(const Image& image, State state)
{
    m_backgrounds.insert(int(state), image);
    update();
}

Image Button::backgroundImage(State state) const
{
    return m_backgrounds.value(int(state));
}

void Button::setTitleFont(const QFont& font)
{
    m_font = font;
    update();
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    refreshText();
    update();
}

void Button::setBackgroundColor(const QColor& color)
{
    Layer::setBackgroundColor(this, color);
}

void Button::setFrame(const QRectF& frame)
{
    setGeometry(ViewFrame::pixelRect(frame));
}

void Button::addTarget(std::function<void()> action)
{
    // Each action is copied into its own connection and runs on every touchUpInside.
    connect(this, &Button::touchUpInside, this, [action] { action(); });
}

void Button::focusInEvent(QFocusEvent* e)
{
    QAbstractButton::focusInEvent(e);
    update();
}

void Button::focusOutEvent(QFocusEvent* e)
{
    QAbstractButton::focusOutEvent(e);
    update();
}

void Button::keyPressEvent(QKeyEvent* e)
{
    // Return presses the focused button as Space does. Passed on, it would
    // reach a list the button sits in, which would open its own row instead.
    const bool plain = !(e->modifiers() & ~Qt::KeypadModifier);
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // Auto-repeats are swallowed without clicking, so holding Return clicks once and the key
        // never reaches the parent.
        if (!e->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void Button::changeEvent(QEvent* e)
{
    // Enabling or disabling changes state(), which may select another title.
    if (e->type() == QEvent::EnabledChange)
        refreshText();
    QAbstractButton::changeEvent(e);
}

QSize Button::sizeHint() const
{
    const QFontMetricsF fm(m_font);
    const QSizeF img = lookup(m_images, state(), Image()).size();
    // Ignores every inset and adds 8 pixels each way. A title 50 wide, a 20×20 image and a font 18
    // high give 78×28.
    return QSize(qCeil(fm.horizontalAdvance(currentTitle()) + img.width() + 8),
                 qCeil(qMax(fm.height(), img.height()) + 8));
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const State s = state();
    Layer::paintBackground(p, this);
    // A disabled button without pictures of its own for that state draws
    // its normal ones dimmed, as the phone does, so it shows it cannot be pressed.
    const bool dims = (s & Disabled) && !m_backgrounds.contains(int(s)) && !m_images.contains(int(s));
    const qreal opacity = p.opacity();
    if (dims)
        p.setOpacity(opacity * kDisabledImageOpacity);
    // The background is drawn into the whole widget rect, before the content insets apply.
    lookup(m_backgrounds, s, Image()).draw(p, QRectF(rect()));
    p.setOpacity(opacity);

    QColor color = lookup(m_colors, s, QColor());
    // A System button without a colour for this exact state takes its Normal colour, else the
    // window tint, else a fixed blue. It then turns grey when disabled or 30% alpha when pressed.
    // A Custom button uses lookup's fallback chain, else white.
    if (!color.isValid() || (m_type == System && !m_colors.contains(int(s)))) {
        if (m_type == System) {
            QColor tint = m_colors.value(int(Normal));
            if (!tint.isValid()) {
                Window* w = Window::forView(this);
                tint = w && w->tintColor().isValid() ? w->tintColor() : QColor(0, 122, 255);
            }
            color = tint;
            if (s & Disabled)
                color = QColor(0x8e, 0x8e, 0x93);
            else if (s & Highlighted)
                color.setAlphaF(0.3);
        } else if (!color.isValid()) {
            color = Qt::white;
        }
    }

    const QRectF content = QRectF(rect()).marginsRemoved(m_contentInsets);
    const Image img = lookup(m_images, s, Image());
    QFont font = m_font;
    const QString title = currentTitle();
    const qreal gap = 0;
    // An image larger than the content area is scaled down to fit it.
    const QSizeF imgSize = fittedImageSize(img.size(), content.marginsRemoved(m_imageInsets).size());
    qreal titleWidth = QFontMetricsF(font).horizontalAdvance(title);
    // Shrinks the font a pixel at a time until the title fits beside the image, stopping at 6
    // pixels. pixelSize() is −1 for point-sized fonts, so those never shrink.
    if (m_adjusts && !title.isEmpty()) {
        const qreal avail = content.width() - imgSize.width();
        while (titleWidth > avail && font.pixelSize() > 6) {
            font.setPixelSize(font.pixelSize() - 1);
            titleWidth = QFontMetricsF(font).horizontalAdvance(title);
        }
    }
    // In a content area 100 wide with a 30-wide image, a title measuring 90 is clamped to 70, so
    // the total is 100 and x is content.left().
    titleWidth = qMin(titleWidth, content.width() - imgSize.width());
    const qreal total = imgSize.width() + (title.isEmpty() ? 0 : titleWidth + gap);
    qreal x = content.left() + (content.width() - total) / 2;
    // Centred unless the alignment names Left or Right.
    if (m_hAlign & Qt::AlignLeft)
        x = content.left();
    else if (m_hAlign & Qt::AlignRight)
        x = content.right() - total;
    if (!img.isNull()) {
        QRectF ir(x, content.top() + (content.height() - imgSize.height()) / 2, imgSize.width(),
                  imgSize.height());
        if (dims)
            p.setOpacity(opacity * kDisabledImageOpacity);
        // Image insets shift the image by left − right and top − bottom rather than shrinking it.
        // With left 4 and right 0 it moves 4 pixels right. It stays unshifted if the inset rect
        // would be invalid.
        img.draw(p, ir.marginsRemoved(m_imageInsets).isValid() ? ir.translated(
                     m_imageInsets.left() - m_imageInsets.right(),
                     m_imageInsets.top() - m_imageInsets.bottom()) : ir);
        p.setOpacity(opacity);
        x += imgSize.width();
    }
    if (!title.isEmpty()) {
        QRectF tr(x, content.top(), titleWidth, content.height());
        tr.translate(m_titleInsets.left() - m_titleInsets.right(),
                     m_titleInsets.top() - m_titleInsets.bottom());
        p.setFont(font);
        p.setPen(color);
        // Widening the rect by a pixel on each side, and the elision width by 2, keeps a title
        // that measured just fitting from being elided by rounding.
        p.drawText(tr.adjusted(-1, 0, 1, 0), Qt::AlignCenter,
                   QFontMetricsF(font).elidedText(title, Qt::ElideRight, tr.width() + 2));
    }
    // The border is painted after the content so it lies on top, and the ring comes last of all.
    Layer::paintBorder(p, this);
    if (hasFocus())
        paintFocusRing(p, this);
}

void Button::paintFocusRing(QPainter& p, const QWidget* widget)
{
    // No ring after mouse input. save and restore hand the painter back to the caller unchanged.
    if (!FocusRing::keyboardInUse())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 122, 255, 200), 2));
    p.drawRoundedRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1), 4, 4);
    p.restore();
}

} // namespace platform
