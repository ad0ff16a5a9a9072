// The picture of an empty notice list.
#include "notices/EmptyListPicture.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/scrolling/TableView.h"

#include <QPainter>

namespace {

constexpr double kAspect = 1.608;

// For when the shipped picture is missing: an empty tray in light grey.
platform::Image drawnEmptyPicture()
{
    QPixmap pixmap(320, 515);
    pixmap.fill(QColor(0xf6, 0xf5, 0xfa));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc8, 0xc8, 0xcc), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(100, 200), QPointF(120, 150), QPointF(200, 150), QPointF(220, 200)}));
    p.drawRoundedRect(QRectF(100, 200, 120, 60), 8, 8);
    return platform::Image(pixmap);
}

} // namespace

void showEmptyListPicture(platform::TableView* table, QPointer<platform::ImageView>& picture, bool empty,
                          const QString& name)
{
    if (!picture) {
        platform::Image image = platform::Image::named(QStringLiteral("non_tip_image.jpg"));
        if (image.isNull())
            image = drawnEmptyPicture();
        auto* view = new platform::ImageView(image);
        view->setAccessibleName(name);
        table->addSubview(view);
        view->hide();
        picture = view;
    }
    // The table may have been laid out again since the picture was made.
    picture->setFrame(QRectF(0, 0, table->width(), table->width() * kAspect));
    if (empty) {
        picture->show();
        picture->raise();
    } else {
        picture->hide();
    }
}
