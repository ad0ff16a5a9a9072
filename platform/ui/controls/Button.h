#pragma once

#include "platform/ui/kernel/Image.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QMarginsF>
#include <functional>

class QPainter;

// A button with per-state titles, title colours, images and (stretchable)
// background images, image and title insets, and target actions run on
// touch-up-inside. A system button takes the window tint as its title colour
// and dims while pressed.
namespace platform {

class Button : public QAbstractButton {
    Q_OBJECT
public:
    enum Type { Custom, System };
    enum State { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

    explicit Button(Type type = Custom, QWidget* parent = nullptr);
    Type buttonType() const { return m_type; }

    void setTitle(const QString& title, State state = Normal);
    QString title(State state = Normal) const;
    QString currentTitle() const;
    void setTitleColor(const QColor& color, State state = Normal);
    QColor titleColor(State state = Normal) const;
    void setImage(const Image& image, State state = Normal);
    Image image(State state = Normal) const;
    void setBackgroundImage(const Image& image, State state = Normal);
    Image backgroundImage(State state = Normal) const;
    void setTitleFont(const QFont& font);
    QFont titleFont() const { return m_font; }
    void setAdjustsFontSizeToFitWidth(bool on) { m_adjusts = on; update(); }
    void setImageEdgeInsets(const QMarginsF& insets) { m_imageInsets = insets; update(); }
    void setTitleEdgeInsets(const QMarginsF& insets) { m_titleInsets = insets; update(); }
    void setContentEdgeInsets(const QMarginsF& insets) { m_contentInsets = insets; update(); }
    void setContentHorizontalAlignment(Qt::Alignment a) { m_hAlign = a; update(); }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setBackgroundColor(const QColor& color);
    void setFrame(const QRectF& frame);
    QRectF frame() const { return QRectF(geometry()); }
    State state() const;

    // Touch-up-inside actions, run in the order added.
    void addTarget(std::function<void()> action);

    QSize sizeHint() const override;

    // The ring a control reached by Tab shows; none while the mouse was
    // used last (see FocusRing).
    static void paintFocusRing(QPainter& painter, const QWidget* widget);

signals:
    void touchUpInside();

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    template <class T> T lookup(const QHash<int, T>& map, State s, const T& fallback) const;
    void refreshText();

    Type m_type;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_colors;
    QHash<int, Image> m_images;
    QHash<int, Image> m_backgrounds;
    QFont m_font;
    bool m_adjusts = false;
    bool m_selected = false;
    QMarginsF m_imageInsets, m_titleInsets, m_contentInsets;
    Qt::Alignment m_hAlign = Qt::AlignHCenter;
};

} // namespace platform
