#pragma once

#include <QPointer>
#include <QWidget>

// The bar at the top of a navigation controller: 20 points of status bar
// and 44 of bar. Shows the top screen's navigation item: back button (the
// previous screen's back item title, or its title), left and right items,
// title or title view. Look from Appearance.
namespace platform {

class Button;
class Label;
class NavigationItem;

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;
    static constexpr int kTotalHeight = 64;

    explicit NavigationBar(QWidget* parent = nullptr);

    // `back` is the item of the screen below (none: no back button).
    void showItem(NavigationItem* item, NavigationItem* back, const QString& backTitle,
                  std::function<void()> onBack);
    Label* titleLabel() const { return m_title; }
    Button* backButton() const { return m_backButton; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuild();
    void layoutItems();
    QPointer<NavigationItem> m_item;
    QPointer<NavigationItem> m_backItem;
    QString m_backTitle;
    std::function<void()> m_onBack;
    Label* m_title = nullptr;
    Button* m_backButton = nullptr;
    Button* m_left = nullptr;
    Button* m_right = nullptr;
    QPointer<QWidget> m_titleView;
    QPointer<QWidget> m_leftCustom, m_rightCustom;
};

} // namespace platform
