/*
 * Builds the app's fonts from one family fallback list, a pixel size and a weight that is either
 * given outright or read from a font name, and measures wrapped text within a maximum box.
 */
#include "platform/ui/kernel/Font.h"

#include "platform/ui/kernel/TextFitting.h"

#include <QFontMetricsF>
#include <QStringList>

namespace platform {

namespace {
const QStringList& families()
{
    static const QStringList f{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"),
                               QStringLiteral("DejaVu Sans")};
    return f;
}
}

QFont Font::systemFont(qreal size, QFont::Weight weight)
{
    QFont f;
    f.setFamilies(families());
    // Pixel size is rounded and kept at least 1: 13.6 gives 14, 0.3 gives 1.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(weight);
    return f;
}

QFont Font::systemFont(qreal size)
{
    return systemFont(size, QFont::Normal);
}

QFont Font::boldSystemFont(qreal size)
{
    return systemFont(size, QFont::Bold);
}

QFont Font::fontWithName(const QString& name, qreal size)
{
    const QString n = name.toLower();
    QFont::Weight w = QFont::Normal;
    // Checked in this order, so a name with both "medium" and "bold" gets Medium; a name matching
    // none stays Normal.
    if (n.contains("ultralight") || n.contains("thin"))
        w = QFont::Light;
    else if (n.contains("light"))
        w = QFont::Light;
    else if (n.contains("medium"))
        w = QFont::Medium;
    else if (n.contains("bold"))
        w = QFont::Bold;
    return systemFont(size, w);
}

QSizeF Font::boundingSize(const QString& text, const QFont& font, const QSizeF& maxSize)
{
    const QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, maxSize.width(), maxSize.height()),
                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                     TextFitting::shownPrefix(text, font, maxSize));
    // Clamped so the result never exceeds maxSize in either dimension.
    return QSizeF(qMin(r.width(), maxSize.width()), qMin(r.height(), maxSize.height()));
}

} // namespace platform
