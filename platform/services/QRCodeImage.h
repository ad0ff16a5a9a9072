#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Draws a text as a QR code: black modules on white with the standard quiet
// zone of four modules, scaled to whole pixels per module.
namespace platform {

class QRCodeImage {
public:
    // A square picture close to `side` pixels (never smaller than one pixel
    // per module); null for a text the code cannot hold.
    static QImage imageForText(const QString& text, int side, const QColor& colour = Qt::black);
};

} // namespace platform
