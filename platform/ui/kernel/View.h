#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// The plain view: background, corner radius and border (see Layer), a tag,
// touch switch and frame in points. A view controller's root view is one.
namespace platform {

class ViewController;

class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);

    void setFrame(const QRectF& frame);
    QRectF frame() const { return QRectF(geometry()); }
    QRectF bounds() const { return QRectF(rect()); }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const;
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    // Ends editing in every text input inside this view (hides the keyboard).
    void endEditing();
    static void endEditing(QWidget* root);

    // Views that are the root view of a screen know their controller.
    ViewController* viewController() const;

    static void setUserInteractionEnabled(QWidget* view, bool on);
    static void setFrame(QWidget* view, const QRectF& frame);

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_tag = 0;
    friend class ViewController;
    ViewController* m_controller = nullptr;
};

} // namespace platform
