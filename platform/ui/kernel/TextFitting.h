#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// What of a text a box can show, worked out without laying the text out, so
// that a text of any length is measured and drawn in the time its box takes.
namespace platform {

class TextFitting {
public:
    // The leading part of `text` that a box of `size` can show (wrapped
    // lines of its width, as many as its height holds; a height of one line
    // or less: one unwrapped line). It may hold more than shows, never less,
    // so a text measured or drawn through it looks as it would whole; what it
    // leaves out could never be seen. Texts of a few hundred characters
    // always come back whole.
    static QString shownPrefix(const QString& text, const QFont& font, const QSizeF& size);
};

} // namespace platform
