#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>

// How the scanner draws its window: geometry, corner marks, animation. The
// defaults are the scanning platform's own.
struct ScanViewStyle {
    enum CornerStyle { CornerInner = 0, CornerOuter = 1, CornerOn = 2 };
    enum AnimationStyle { AnimationLineMove = 0, AnimationNetGrid = 1, AnimationLineStill = 2, AnimationNone = 3 };

    qreal centerUpOffset = 0;          // window centre raised above the view's centre
    qreal whRatio = 1;                 // window width : height
    qreal xScanRetangleOffset = 60;    // window inset from the view's left and right
    bool isNeedShowRetangle = true;    // the window outline
    QColor colorRetangleLine = Qt::white;
    CornerStyle photoframeAngleStyle = CornerOuter;
    QColor colorAngle = QColor(0, 167, 231);
    qreal photoframeLineW = 4;
    qreal photoframeAngleW = 16;
    qreal photoframeAngleH = 16;
    AnimationStyle anmiationStyle = AnimationLineMove;
    QString animationImage;
    QColor notRecoginitonArea = QColor(0, 0, 0, 128);

    bool operator==(const ScanViewStyle&) const = default;
};

Q_DECLARE_METATYPE(ScanViewStyle)
