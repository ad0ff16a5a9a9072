#include "platform/ui/kernel/Image.h"

#include "platform/foundation/Bundle.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QPainter>
#include <qdrawutil.h>

namespace platform {

Image Image::named(const QString& name)
{
    if (name.isEmpty())
        return {};
    static QHash<QString, QPixmap> cache;
    // Small pictures (icons, tab and bar images) stay decoded for good. A
    // large one (the launch image, a guide's pages) is kept only while
    // something still holds it, so that it goes with the screen that showed
    // it: the ones only this cache holds are dropped at the next look-up.
    static QStringList large;
    large.removeIf([](const QString& n) {
        const auto it = cache.find(n);
        if (it != cache.end() && !it->isDetached())
            return false;
        if (it != cache.end())
            cache.erase(it);
        return true;
    });
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return Image(*it);
    // A picture that is not shipped stays missing: looking again walks the
    // resources tree, on every cell that asks. Kept per resources folder.
    static QSet<QString> missing;
    static QString missingIn;
    const QString dir = Bundle::resourcesDir();
    if (dir != missingIn) {
        missing.clear();
        missingIn = dir;
    }
    if (missing.contains(name))
        return {};
    QFileInfo fi(name);
    QString path;
    if (!fi.suffix().isEmpty())
        path = Bundle::pathForResource(fi.completeBaseName(), fi.suffix());
    if (path.isEmpty())
        path = Bundle::pathForResource(name, QStringLiteral("png"));
    if (path.isEmpty())
        path = Bundle::pathForResource(name, QStringLiteral("jpg"));
    Image img = path.isEmpty() ? Image() : fromFile(path);
    if (!img.isNull()) {
        cache.insert(name, img.m_pixmap);
        constexpr qint64 kKeptForGoodBytes = 256 * 1024;
        if (qint64(img.m_pixmap.width()) * img.m_pixmap.height() * img.m_pixmap.depth() / 8 > kKeptForGoodBytes)
            large.append(name);
    }
    else
        missing.insert(name);
    return img;
}

Image Image::fromFile(const QString& path)
{
    // Read as the kind its name says first: letting Qt guess asks every image
    // plugin, which loads them all and their libraries, at start-up too. A
    // file whose name misleads still gets the full guess.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QPixmap p = QPixmap::fromImage(reader.read());
    if (p.isNull() && !p.load(path))
        return {};
    return Image(p);
}

Image Image::resizableWithCapInsets(const QMarginsF& caps) const
{
    Image copy = *this;
    copy.m_caps = caps;
    return copy;
}

Image Image::stretchableWithLeftCapWidth(int left, int top) const
{
    const QSize s = m_pixmap.size();
    const qreal right = left > 0 ? qMax(0, s.width() - left - 1) : 0;
    const qreal bottom = top > 0 ? qMax(0, s.height() - top - 1) : 0;
    return resizableWithCapInsets(QMarginsF(left, top, right, bottom));
}

Image Image::withRenderingMode(RenderingMode mode) const
{
    Image copy = *this;
    copy.m_renderingMode = mode;
    return copy;
}

Image Image::tinted(const QColor& color) const
{
    if (isNull())
        return *this;
    QPixmap shape(m_pixmap.size());
    shape.setDevicePixelRatio(m_pixmap.devicePixelRatio());
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.drawPixmap(0, 0, m_pixmap);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shape.rect(), color);
    p.end();
    Image copy = *this;
    copy.m_pixmap = shape;
    return copy;
}

Image Image::addingToColorChannels(int delta) const
{
    if (isNull())
        return *this;
    // Unpremultiplied, so that the channels change as the colour is seen
    // and a translucent image keeps its alpha.
    QImage pixels = m_pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const auto clip = [delta](int value) { return qBound(0, value + delta, 255); };
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgba(clip(qRed(c)), clip(qGreen(c)), clip(qBlue(c)), qAlpha(c));
        }
    }
    Image copy = *this;
    copy.m_pixmap = QPixmap::fromImage(pixels);
    copy.m_pixmap.setDevicePixelRatio(m_pixmap.devicePixelRatio());
    return copy;
}

void Image::draw(QPainter& painter, const QRectF& target) const
{
    if (isNull() || target.isEmpty())
        return;
    if (!hasCaps()) {
        painter.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
        return;
    }
    QMargins m = m_caps.toMargins();
    // Caps that cover the whole image leave nothing to stretch: the pixel
    // row and column where they meet stretch instead.
    const QSize size = m_pixmap.size() / m_pixmap.devicePixelRatio();
    if (m.left() + m.right() >= size.width())
        m.setRight(qMax(0, size.width() - m.left() - 1));
    if (m.top() + m.bottom() >= size.height())
        m.setBottom(qMax(0, size.height() - m.top() - 1));
    // A target smaller than both caps together: the top (left) cap is kept
    // whole and the bottom (right) one gives up its inner rows, so both edges
    // still show. Drawn as they are, the later cap would cover the earlier one.
    const QRect area = target.toRect();
    if (m.top() + m.bottom() > area.height()) {
        m.setTop(qMin(m.top(), area.height()));
        m.setBottom(area.height() - m.top());
    }
    if (m.left() + m.right() > area.width()) {
        m.setLeft(qMin(m.left(), area.width()));
        m.setRight(area.width() - m.left());
    }
    qDrawBorderPixmap(&painter, area, m, m_pixmap, m_pixmap.rect(), m, QTileRules(Qt::StretchTile));
}

} // namespace platform
