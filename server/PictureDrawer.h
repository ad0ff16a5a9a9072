#pragma once

#include <QByteArray>
#include <QString>

// The stand-in's pictures, drawn with Qt: menu icons with a glyph on their
// colour, picture cards, banners and article pictures with their titles
// drawn in, avatars with initials, and the launch picture of the university.
// Needs a QGuiApplication (for the fonts).
namespace standin {

class PictureDrawer {
public:
    // The picture served as /files/images/<name>.<format> ("png" or "jpg"),
    // encoded in that format.
    static QByteArray draw(const QString& name, const QString& format);
};

} // namespace standin
