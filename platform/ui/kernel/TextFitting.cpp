// What of a text a box can show, worked out without laying the text out.
#include "platform/ui/kernel/TextFitting.h"

#include <QFontMetricsF>

#include <algorithm>

namespace platform {

QString TextFitting::shownPrefix(const QString& text, const QFont& font, const QSizeF& size)
{
    // No printable character is narrower than a tenth of the font's height,
    // nor does a line hold less than one character, so this many characters
    // fill every line the box has and then some.
    const QFontMetricsF fm(font);
    const qreal lineHeight = std::max<qreal>(1, fm.lineSpacing());
    const qreal narrowest = std::max<qreal>(0.5, fm.height() / 10);
    const qreal width = std::clamp<qreal>(size.width(), 0, 1e6);
    const qreal height = std::clamp<qreal>(size.height(), 0, 1e6);
    const qreal perLine = width / narrowest + 2;
    const qreal lines = height / lineHeight + 2;
    const qsizetype keep = qsizetype(std::min<qreal>(perLine * lines + 256, qreal(text.size())));
    if (keep >= text.size())
        return text;
    // A pair of surrogates stays whole.
    return text.left(keep < text.size() && text.at(keep).isLowSurrogate() ? keep + 1 : keep);
}

} // namespace platform
