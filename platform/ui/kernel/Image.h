#pragma once

#include <QMarginsF>
#include <QPixmap>
#include <QString>

class QColor;
class QPainter;

// A bundle image with optional stretch caps (the parts outside the caps keep
// their size, the middle stretches). Value type; a null image draws nothing.
namespace platform {

class Image {
public:
    // How bars draw the image: as a template (its shape filled with the
    // bar's colour for the item's state) or in its own colours. Automatic
    // leaves it to the bar; tab bars tint.
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image() = default;
    explicit Image(const QPixmap& pixmap) : m_pixmap(pixmap) {}

    // "name", "name.png" or "images/name": looked up in the bundle; a name
    // without extension also tries ".png" and ".jpg". Null when missing.
    static Image named(const QString& name);
    static Image fromFile(const QString& path);

    Image resizableWithCapInsets(const QMarginsF& caps) const;
    // The middle column and row (one pixel each) stretch.
    Image stretchableWithLeftCapWidth(int left, int top) const;

    bool isNull() const { return m_pixmap.isNull(); }
    QSizeF size() const { return m_pixmap.size(); }
    const QPixmap& pixmap() const { return m_pixmap; }
    QMarginsF capInsets() const { return m_caps; }
    bool hasCaps() const { return !m_caps.isNull(); }

    Image withRenderingMode(RenderingMode mode) const;
    RenderingMode renderingMode() const { return m_renderingMode; }
    // The image's shape (its alpha) filled with one colour.
    Image tinted(const QColor& color) const;
    // Every pixel with `delta` added to its red, green and blue values,
    // each clipped to 0...255; alpha, caps and rendering mode stay.
    Image addingToColorChannels(int delta) const;

    void draw(QPainter& painter, const QRectF& target) const;

private:
    QPixmap m_pixmap;
    QMarginsF m_caps;
    RenderingMode m_renderingMode = RenderingMode::Automatic;
};

} // namespace platform
