/*
 * Draws the tab bar's slots and turns taps, Space or Return and accessibility presses into the
 * tapped signal through activateItem; the selection itself only changes through setSelectedIndex.
 * Keyboard focus walks the items by m_focused, which Tab, Shift-Tab and the arrows move, and each
 * move repaints and reports the item to accessibility. Items are held through QPointer, so one
 * deleted elsewhere is skipped when drawing.
 */
#include "platform/ui/navigation/TabBar.h"

#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/FocusRing.h"
#include "platform/ui/kernel/Appearance.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/navigation/TabBarItem.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

TabBar::TabBar(QWidget* parent) : QWidget(parent)
{
    Accessibility::install();
    // Tab and Shift-Tab go from item to item; Space or Return selects one.
    setFocusPolicy(Qt::TabFocus);
}

bool TabBar::focusNextPrevChild(bool next)
{
    // Tab moves within the bar; at either end the step falls through to the base class so focus
    // leaves the bar.
    const int target = m_focused + (next ? 1 : -1);
    if (hasFocus() && target >= 0 && target < m_items.size()) {
        m_focused = target;
        update();
        reportFocusedItem();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TabBar::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Shift-Tab enters on the last item and Tab on the first; other reasons, such as a click, keep
    // the previous item if it still exists.
    if (e->reason() == Qt::BacktabFocusReason)
        m_focused = int(m_items.size()) - 1;
    else if (e->reason() == Qt::TabFocusReason || m_focused < 0 || m_focused >= m_items.size())
        m_focused = 0;
    update();
    reportFocusedItem();
}

void TabBar::reportFocusedItem()
{
    Accessibility::reportFocus(this, [this]() -> QAccessibleInterface* {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(this);
        return bar ? bar->child(m_focused) : nullptr;
    });
}

void TabBar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Counts that changed while the bar was covered are told as it shows.
    Accessibility::textsChanged(this);
}

void TabBar::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void TabBar::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activateItem(m_focused);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!m_items.isEmpty()) {
            const int n = int(m_items.size());
            // Left adds n-1 steps with wrap-around: with 4 items, Left from 0 gives (0+3)%4 = 3,
            // and Right from 3 gives 0.
            m_focused = (m_focused + (e->key() == Qt::Key_Left ? n - 1 : 1)) % n;
            update();
            reportFocusedItem();
        }
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void TabBar::setItems(const QList<TabBarItem*>& items)
{
    // Old items are disconnected so their later changes no longer repaint this bar.
    for (const auto& i : m_items)
        if (i)
            disconnect(i, nullptr, this, nullptr);
    m_items.clear();
    for (TabBarItem* i : items) {
        m_items << i;
        connect(i, &TabBarItem::changed, this, [this] {
            update();
            // A badge count is read with its tab's title.
            Accessibility::textsChanged(this);
        });
    }
    update();
}

QList<TabBarItem*> TabBar::items() const
{
    // An item deleted meanwhile comes back as null in the list.
    QList<TabBarItem*> out;
    for (const auto& i : m_items)
        out << i.data();
    return out;
}

void TabBar::setSelectedIndex(int index)
{
    // Not checked against the items; an index without a slot, such as -1, draws no slot as
    // selected.
    m_selected = index;
    update();
}

QRect TabBar::slotRect(int index) const
{
    // Integer slots tile the width with no gaps, and the divisor is at least one so an empty bar
    // does not divide by zero; width 375 with 4 items gives edges 0, 93, 187, 281, 375.
    const int n = qMax(1, int(m_items.size()));
    const int x0 = width() * index / n;
    const int x1 = width() * (index + 1) / n;
    return QRect(x0, 0, x1 - x0, height());
}

void TabBar::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press makes this widget receive the matching release, where the tap is
    // handled.
    e->accept();
}

void TabBar::mouseReleaseEvent(QMouseEvent* e)
{
    // A release outside every slot selects nothing.
    for (int i = 0; i < m_items.size(); ++i) {
        if (slotRect(i).contains(e->position().toPoint())) {
            activateItem(i);
            return;
        }
    }
}

void TabBar::activateItem(int index)
{
    if (index >= 0 && index < m_items.size())
        emit tapped(index);
}

void TabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Appearance& a = Appearance::shared();
    p.fillRect(rect(), a.tabBarColor);
    p.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 70));
    const QFont font = Font::systemFont(10);
    for (int i = 0; i < m_items.size(); ++i) {
        TabBarItem* item = m_items[i];
        if (!item)
            continue;
        const QRect slot = slotRect(i);
        const bool selected = i == m_selected;
        // The selected image is used only while the slot is selected and that image is not null;
        // otherwise the plain image.
        Image img = selected && !item->selectedImage().isNull() ? item->selectedImage() : item->image();
        if (img.renderingMode() != Image::RenderingMode::AlwaysOriginal)
            img = img.tinted(selected ? a.tabBarSelectedTitleColor : a.tabBarTitleColor);
        QSizeF is = img.size();
        // Images taller than 30 points shrink to fit 30 by 30 keeping their ratio, then sit
        // centred in the band from y 5 to 35; a 24-point image starts at y 8.
        if (is.height() > 30)
            is = is.scaled(30, 30, Qt::KeepAspectRatio);
        const QRectF imgRect(slot.center().x() - is.width() / 2 + 0.5, 5 + (30 - is.height()) / 2,
                             is.width(), is.height());
        img.draw(p, imgRect);
        p.setFont(font);
        p.setPen(selected ? a.tabBarSelectedTitleColor : a.tabBarTitleColor);
        p.drawText(QRectF(slot.left(), 35, slot.width(), 12), Qt::AlignCenter, item->title());
        if (!item->badgeValue().isEmpty()) {
            const QFont bf = Font::systemFont(12);
            // The badge is at least 18 wide, else text width plus 10 points of padding, and starts
            // 6 points right of the slot's centre.
            const qreal w = qMax(18.0, QFontMetricsF(bf).horizontalAdvance(item->badgeValue()) + 10);
            const QRectF badge(slot.center().x() + 6, 2, w, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xff, 0x3b, 0x30));
            p.drawRoundedRect(badge, 9, 9);
            p.setPen(Qt::white);
            p.setFont(bf);
            p.drawText(badge, Qt::AlignCenter, item->badgeValue());
        }
        // The ring shows only while the keyboard is in use, not after a click focused the bar.
        if (hasFocus() && i == m_focused && FocusRing::keyboardInUse()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0, 122, 255, 200), 2));
            p.drawRoundedRect(QRectF(slot).adjusted(3, 2, -3, -2), 4, 4);
        }
    }
}

} // namespace platform
