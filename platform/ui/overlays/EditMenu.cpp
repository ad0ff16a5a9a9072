/*
 * Shows the single app-wide edit menu as a dark bar with an arrow pointing at a rectangle of a
 * target view, with one button per item. sharedMenu creates it once and registers an Esc handler
 * for the window's keys. setMenuVisible shows the menu by building the bar on the target's window
 * and installing an application-wide event filter. It hides the menu by deleting the bar and
 * giving back the keys the bar took. Changing the items or the target while shown rebuilds the
 * bar. The filter closes the menu on Esc, on a press outside the bar, or when the target or one of
 * its ancestors is hidden.
 */
#include "platform/ui/overlays/EditMenu.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/FocusChain.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/KeyCommands.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace platform {

namespace {

// The bar is 36 tall, and the 8-pixel arrow makes the widget 44 tall.
constexpr int kBarHeight = 36;
constexpr int kArrow = 8;
constexpr int kItemPadding = 12;
const QColor kBarColor(34, 34, 34, 235);

// Paints the bar and its arrow as one shape. With arrowDown the bar sits at the top and the arrow
// points down at a target below; otherwise the bar is drawn under an upward arrow.
class MenuBar : public QWidget {
public:
    MenuBar(QWidget* parent, bool arrowDown, int arrowX)
        : QWidget(parent), m_down(arrowDown), m_arrowX(arrowX)
    {
        setObjectName(QStringLiteral("editMenu"));
    }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bar(0, m_down ? 0 : kArrow, width(), kBarHeight);
        QPainterPath path;
        path.addRoundedRect(bar, 7, 7);
        QPainterPath arrow;
        if (m_down) {
            arrow.moveTo(m_arrowX - kArrow, bar.bottom());
            arrow.lineTo(m_arrowX, bar.bottom() + kArrow);
            arrow.lineTo(m_arrowX + kArrow, bar.bottom());
        } else {
            arrow.moveTo(m_arrowX - kArrow, bar.top());
            arrow.lineTo(m_arrowX, bar.top() - kArrow);
            arrow.lineTo(m_arrowX + kArrow, bar.top());
        }
        arrow.closeSubpath();
        // The union fills the bar and the arrow as a single shape in the translucent colour.
        p.fillPath(path.united(arrow), kBarColor);
    }
private:
    bool m_down;
    int m_arrowX;
};

}

EditMenu* EditMenu::sharedMenu()
{
    // A QPointer, so a menu that has been deleted is created again on the next call.
    static QPointer<EditMenu> menu;
    if (!menu) {
        menu = new EditMenu;
        menu->setParent(qApp);
        // Esc closes a shown menu before it goes back a screen, wherever the
        // keys are (a long press leaves them where they were).
        KeyCommands::addHandler(KeyCommands::Overlays, [shown = QPointer<EditMenu>(menu)](QWidget* window, QKeyEvent* event) {
            // Only acts when a bar is shown in the window that got the key, and only for Esc with
            // no modifier other than keypad.
            if (!shown || !shown->m_menu || shown->m_menu->window() != window || event->key() != Qt::Key_Escape
                || (event->modifiers() & ~Qt::KeypadModifier))
                return false;
            shown->setMenuVisible(false);
            return true;
        });
    }
    return menu;
}

void EditMenu::setMenuItems(const QList<EditMenuItem>& items)
{
    m_items = items;
    if (m_visible)
        build();
}

void EditMenu::setTargetRect(const QRectF& rect, QWidget* view)
{
    m_target = rect;
    m_targetView = view;
    if (m_visible)
        build();
}

bool EditMenu::isMenuVisible() const
{
    return m_visible && m_menu && m_targetView;
}

// The animated flag is ignored.
void EditMenu::setMenuVisible(bool visible, bool)
{
    // Hiding also clears a bar whose target has gone.
    if (visible ? isMenuVisible() : !m_visible)
        return;
    if (visible) {
        if (!m_targetView || m_items.isEmpty())
            return;
        emit willShowMenu();
        m_visible = true;
        build();
        // Every widget's events in the application now pass eventFilter, so a press anywhere can
        // close the menu.
        qApp->installEventFilter(this);
        // Shown from the keyboard (the focus is on the target or a list
        // around it): the first item takes the keys, and gives them back.
        // Shown by a held press, Tab still goes into it (it keeps the keys
        // while shown), and the keys come back from it all the same.
        QWidget* focus = QApplication::focusWidget();
        m_returnFocus = focus;
        if (focus && m_menu && (focus == m_targetView || focus->isAncestorOf(m_targetView)
                                || m_targetView->isAncestorOf(focus))) {
            if (auto* first = m_menu->findChild<Button*>())
                first->setFocus(Qt::TabFocusReason);
        }
        emit didShowMenu();
    } else {
        emit willHideMenu();
        m_visible = false;
        qApp->removeEventFilter(this);
        // Checked before the bar is deleted: the keys go back only if the bar held them.
        const bool hadKeys = m_menu && m_menu->isAncestorOf(QApplication::focusWidget());
        if (m_menu)
            m_menu->deleteLater();
        m_menu = nullptr;
        if (hadKeys && m_returnFocus && m_returnFocus->isVisible())
            m_returnFocus->setFocus(Qt::OtherFocusReason);
        m_returnFocus = nullptr;
        emit didHideMenu();
    }
}

void EditMenu::build()
{
    // Rebuilding replaces any shown bar. Without a target, no bar exists afterwards.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = nullptr;
    if (!m_targetView)
        return;
    QWidget* window = m_targetView->window();
    const QFont font = Font::systemFont(14);
    const QFontMetricsF fm(font);
    QList<int> widths;
    int total = 0;
    for (const EditMenuItem& item : std::as_const(m_items)) {
        // Each item is its text width rounded up plus 12 on each side; a 27.3-wide title gives 52.
        const int w = qCeil(fm.horizontalAdvance(item.title)) + 2 * kItemPadding;
        widths << w;
        total += w;
    }
    const QRect target = QRectF(m_targetView->mapTo(window, m_target.topLeft().toPoint()),
                                m_target.size()).toRect();
    // Above the target when the bar and its arrow fit under the status bar.
    const bool above = target.top() - kBarHeight - kArrow >= 20;
    const int height = kBarHeight + kArrow;
    int x = target.center().x() - total / 2;
    // The bar is centred on the target, then kept at least 4 from each window edge. A bar wider
    // than the window starts at 4.
    x = qBound(4, x, qMax(4, window->width() - total - 4));
    const int y = above ? target.top() - height : target.bottom() + 1;
    // The arrow's x is relative to the bar and clamped 12 from either end, so it stays over the
    // bar. A target centre of 100 with the bar at x 60 gives 40.
    const int arrowX = qBound(12, target.center().x() - x, qMax(12, total - 12));
    auto* bar = new MenuBar(window, above, arrowX);
    FocusChain::setKeepsKeyboard(bar);
    bar->setGeometry(x, y, total, height);
    int ix = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new Button(Button::Custom, bar);
        button->setTitle(m_items[i].title);
        button->setTitleFont(font);
        button->setTitleColor(Qt::white);
        // Buttons sit below the arrow when it is on top, and at y 0 when it points down.
        button->setGeometry(ix, above ? 0 : kArrow, widths[i], kBarHeight);
        button->addTarget([this, i] { choose(i); });
        ix += widths[i];
    }
    bar->show();
    bar->raise();
    m_menu = bar;
}

void EditMenu::choose(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Copied first, because the action runs after hiding and may replace m_items, which would
    // destroy the stored function.
    const std::function<void()> action = m_items[index].action;
    setMenuVisible(false);
    if (action)
        action();
}

bool EditMenu::eventFilter(QObject* watched, QEvent* event)
{
    // With the keys on an item: Return chooses it as Space does, Esc closes.
    if (event->type() == QEvent::KeyPress && m_menu && watched == QApplication::focusWidget()
        && m_menu->isAncestorOf(static_cast<QWidget*>(watched))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            setMenuVisible(false);
            return true;
        }
        // Only a Button takes Return or Enter, which clicks it so its action runs.
        if (auto* item = qobject_cast<Button*>(watched); item && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            item->click();
            return true;
        }
    }
    // The menu goes with its target: a screen that leaves takes it along.
    if (event->type() == QEvent::Hide && m_visible && watched->isWidgetType()
        && (!m_targetView || watched == m_targetView || static_cast<QWidget*>(watched)->isAncestorOf(m_targetView)))
        setMenuVisible(false);
    if (event->type() == QEvent::MouseButtonPress && m_menu) {
        auto* w = qobject_cast<QWidget*>(watched);
        // A press inside the bar passes through so its buttons still work.
        if (w && w != m_menu && !m_menu->isAncestorOf(w))
            setMenuVisible(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
