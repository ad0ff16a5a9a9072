#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The 49-point bar of a tab bar controller: one slot per item with image,
// title and badge; a tap selects the slot. Images are drawn as templates in
// the title colour of their state unless they ask for their own colours.
namespace platform {

class TabBarItem;

class TabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 49;
    explicit TabBar(QWidget* parent = nullptr);

    void setItems(const QList<TabBarItem*>& items);
    QList<TabBarItem*> items() const;
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    QRect slotRect(int index) const;
    // What a tap on the slot does (assistive technologies press items too).
    void activateItem(int index);
    // The item the keyboard is on; -1 while the bar has no focus.
    int focusedIndex() const { return hasFocus() ? m_focused : -1; }

signals:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void reportFocusedItem();
    QList<QPointer<TabBarItem>> m_items;
    int m_selected = -1;
    int m_focused = -1;     // the item the keyboard is on while the bar has the focus
};

} // namespace platform
