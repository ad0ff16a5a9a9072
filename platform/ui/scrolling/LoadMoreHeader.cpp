/*
 * Shows a spinner centred in a fixed-size strip while loading, and paints an optional background
 * colour behind it.
 */
#include "platform/ui/scrolling/LoadMoreHeader.h"

#include "platform/ui/controls/ActivityIndicator.h"

#include <QPainter>

namespace platform {

LoadMoreHeader::LoadMoreHeader(double width, double height, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadMoreHeader"));
    m_spinner = new ActivityIndicator(ActivityIndicator::Gray, this);
    // The fractional size is rounded, so 44.6 becomes 45 pixels.
    resize(qRound(width), qRound(height));
}

void LoadMoreHeader::setLoading(bool loading)
{
    m_loading = loading;
    if (loading)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}

void LoadMoreHeader::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void LoadMoreHeader::resizeEvent(QResizeEvent*)
{
    // Integer division centres the spinner, leaving an odd extra pixel on the right or bottom.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void LoadMoreHeader::paintEvent(QPaintEvent*)
{
    // An invalid or fully transparent colour paints nothing, so whatever is behind the widget
    // shows through.
    if (!m_background.isValid() || m_background.alpha() == 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

} // namespace platform
