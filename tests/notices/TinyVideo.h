#pragma once

#include <QSize>
#include <QString>

// A small video file made in the test: Motion-JPEG frames (a bar moving over
// a coloured field) in an AVI container, five frames a second.
namespace tinyvideo {

bool writeMotionJpegAvi(const QString& path, const QSize& size, int frames);

} // namespace tinyvideo
