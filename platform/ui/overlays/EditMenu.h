#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

class QWidget;

// The shared edit menu: a dark bar of items shown over a target rectangle
// of a view (above it when there is room, else below). Choosing an item
// hides the menu and runs the item's action; a touch anywhere else hides it.
// Shown while the keyboard is on the target (or a list holding it), its first
// item takes the keys: Space or Return chooses. Esc closes it wherever the
// keys are, and it goes when its target is hidden or deleted.
namespace platform {

struct EditMenuItem {
    QString title;
    std::function<void()> action;
};

class EditMenu : public QObject {
    Q_OBJECT
public:
    static EditMenu* sharedMenu();

    void setMenuItems(const QList<EditMenuItem>& items);
    QList<EditMenuItem> menuItems() const { return m_items; }
    // `rect` is in the coordinates of `view`.
    void setTargetRect(const QRectF& rect, QWidget* view);
    QRectF targetRect() const { return m_target; }
    QWidget* targetView() const { return m_targetView; }
    void setMenuVisible(bool visible, bool animated = false);
    bool isMenuVisible() const;
    QWidget* menuView() const { return m_menu; }     // while shown; its items are buttons

signals:
    void willShowMenu();
    void didShowMenu();
    void willHideMenu();
    void didHideMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditMenu() = default;
    void build();
    void choose(int index);

    QList<EditMenuItem> m_items;
    QRectF m_target;
    QPointer<QWidget> m_targetView;
    QPointer<QWidget> m_menu;
    QPointer<QWidget> m_returnFocus;   // had the keys before the menu took them
    bool m_visible = false;
};

} // namespace platform
