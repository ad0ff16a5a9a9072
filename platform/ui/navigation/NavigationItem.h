#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// What a screen shows in the navigation bar while it is on top: title (or a
// title view), left and right items, and the back item that the screen
// pushed above it shows (its title; none means this screen's title).
namespace platform {

class BarButtonItem;

class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QWidget* titleView() const { return m_titleView.data(); }
    void setTitleView(QWidget* view);
    BarButtonItem* leftBarButtonItem() const;
    void setLeftBarButtonItem(BarButtonItem* item);
    BarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem* item);
    BarButtonItem* backBarButtonItem() const;
    void setBackBarButtonItem(BarButtonItem* item);
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides);

    void titleFromController(const QString& title);   // the screen's title, until set here

signals:
    void changed();

private:
    void adopt(BarButtonItem* item);
    QString m_title;
    bool m_titleSet = false;
    QPointer<QWidget> m_titleView;
    QPointer<BarButtonItem> m_left, m_right, m_back;
    bool m_hidesBack = false;
};

} // namespace platform
