#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Fonts by size in points (one point = one device-independent pixel) and
// weight, in a family that carries Chinese glyphs.
namespace platform {

class Font {
public:
    static QFont systemFont(qreal size);
    static QFont boldSystemFont(qreal size);
    static QFont systemFont(qreal size, QFont::Weight weight);
    // Named fonts of the phone ("HelveticaNeue-thin", "Helvetica-Bold"...)
    // map to the system family with the weight their name implies.
    static QFont fontWithName(const QString& name, qreal size);

    // Size of `text` laid out as wrapped lines (at word boundaries) within
    // `maxSize`; fractional, as the layout gives it.
    static QSizeF boundingSize(const QString& text, const QFont& font, const QSizeF& maxSize);
};

} // namespace platform
