/*
 * Declares a widget that shows one Image in one of eight content modes. Each setter stores its
 * value and repaints.
 */
#pragma once

#include "platform/ui/kernel/Image.h"

#include <QWidget>

// Shows an image in a content mode; corner radius and border through Layer
// (setCornerRadius also clips).
namespace platform {

class ImageView : public QWidget {
    Q_OBJECT
public:
    // The first three modes scale the image; Center through Right keep its natural size and
    // position it.
    enum ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const Image& image, QWidget* parent = nullptr);

    void setImage(const Image& image);
    Image image() const { return m_image; }
    void setImageNamed(const QString& name) { setImage(Image::named(name)); }
    void setContentMode(ContentMode mode) { m_mode = mode; update(); }
    ContentMode contentMode() const { return m_mode; }
    void setCornerRadius(qreal radius);
    void setBackgroundColor(const QColor& color);
    void setFrame(const QRectF& frame);
    QRectF frame() const { return QRectF(geometry()); }
    void sizeToFit();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Image m_image;
    // By default the image is stretched to the bounds, ignoring its aspect ratio.
    ContentMode m_mode = ScaleToFill;
};

} // namespace platform
