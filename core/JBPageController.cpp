/*
 * A page indicator that draws the platform's own dots until updateDots switches it to two dot
 * images, selected and normal, with the current page's dot marked. Setting the page goes straight
 * to the base class; painting picks the image for each slot from currentPage().
 */
#include "core/JBPageController.h"

#include "platform/ui/kernel/Image.h"

#include <QPainter>

JBPageController::JBPageController(QWidget* parent) : platform::PageControl(parent) {}

void JBPageController::setCurrentPage(int page)
{
    platform::PageControl::setCurrentPage(page);
}

void JBPageController::updateDots()
{
    // The flag is never reset, so once switched the control keeps drawing images; update()
    // repaints it now.
    m_imageDots = true;
    update();
}

void JBPageController::paintEvent(QPaintEvent* event)
{
    if (!m_imageDots) {
        platform::PageControl::paintEvent(event);
        return;
    }
    const QImage selected = platform::Image::named(QStringLiteral("ndicator_tag_sel.png")).pixmap().toImage();
    const QImage normal = platform::Image::named(QStringLiteral("ndicator_tag_nor.png")).pixmap().toImage();
    const QSize all = sizeForNumberOfPages(numberOfPages());
    // Each page gets an equal slot of the base size, and each dot is centred in its slot. Three
    // pages in a 60-wide row give slots of 20, with centres at left+10, left+30 and left+50. With
    // zero pages nothing is drawn.
    const qreal slot = numberOfPages() > 0 ? qreal(all.width()) / numberOfPages() : 0;
    // The row of slots is centred horizontally in the control.
    const qreal left = (width() - all.width()) / 2.0;
    QPainter painter(this);
    for (int i = 0; i < numberOfPages(); ++i) {
        const QImage& dot = i == currentPage() ? selected : normal;
        const QPointF centre(left + slot * (i + 0.5), height() / 2.0);
        painter.drawImage(QRectF(centre - QPointF(dot.width() / 2.0, dot.height() / 2.0), QSizeF(dot.size())), dot);
    }
}
