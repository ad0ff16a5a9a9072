/*
 * Builds the guide. The picture names for this screen size come from the bundled "help" property
 * list, and each becomes one full-width page of a paging scroll view. A start button sits on the
 * last page, and a JBPageController dot row sits near the bottom. The scroll view's drag-end and
 * deceleration signals drive two private handlers: deceleration moves the current dot, and a drag
 * past the last page closes the guide. Closing hides the view at once, then tells the delegate
 * after 0.25 s and deletes the view.
 */
#include "core/HelpView.h"

#include "core/JBPageController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/scrolling/ScrollView.h"

#include <QVariantMap>

namespace {

// Phones of the larger sizes draw three pixels a point, the others two.
int pixelHeight(const QSize& points)
{
    // Examples: 375x667 points gives 1334 pixels at 2 per point, 320x480 gives 960, and 414x736
    // gives 2208 at 3.
    return points.height() * (points.width() >= 414 ? 3 : 2);
}

} // namespace

HelpView::HelpView(const QRectF& frame, QWidget* parent) : platform::View(parent)
{
    // setupView reads frame() for every size and position, so the frame must be set first.
    setFrame(frame);
    setupView();
}

QString HelpView::helpListKeyForScreen(const QSize& points)
{
    // Only 960 pixels or fewer picks "Under iOS5": 320x480 points does, and any taller screen gets
    // "custom".
    return pixelHeight(points) <= 960 ? QStringLiteral("Under iOS5") : QStringLiteral("custom");
}

void HelpView::setupView()
{
    const qreal w = frame().width();
    const qreal h = frame().height();
    setBackgroundColor(Qt::black);

    const QString listPath = platform::Bundle::pathForResource(QStringLiteral("help"), QStringLiteral("plist"));
    // A missing or unreadable file gives an empty map, and a missing entry gives an empty list;
    // either way the guide has no pages.
    const QVariantMap list = platform::readPlistFile(listPath).value_or(QVariant()).toMap();
    for (const QVariant& name : list.value(helpListKeyForScreen(platform::Window::mainScreenSize())).toList())
        m_imageArray << name.toString();

    m_scrollView = new platform::ScrollView(this);
    m_scrollView->setFrame(QRectF(0, 0, w, h));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    const qreal pageWidth = m_scrollView->frame().width();
    // The content is as wide as all pages side by side: three pages at 375 give 1125.
    m_scrollView->setContentSize(QSizeF(pageWidth * m_imageArray.size(), h));
    for (int i = 0; i < m_imageArray.size(); ++i) {
        auto* page = new platform::ImageView(m_scrollView->contentView());
        page->setImageNamed(m_imageArray.at(i));
        page->setFrame(QRectF(i * pageWidth, 0, pageWidth, h));
    }

    auto* go = new platform::Button(platform::Button::Custom, m_scrollView->contentView());
    go->setBackgroundImage(platform::Image::named(QStringLiteral("guide_btn_go")));
    go->setAccessibleName(QStringLiteral("立即体验"));
    // This is the x offset of the last page. qMax keeps it at 0 when there are no pictures, so the
    // button then lands on the first page.
    const qreal lastPage = pageWidth * qMax<qsizetype>(0, m_imageArray.size() - 1);
    // Centres the 175-wide button on the last page, with its bottom edge 65 above the view's
    // bottom. With w 375 and three pages, x = 187.5 + 750 - 87.5 = 850.
    go->setFrame(QRectF(w / 2 + lastPage - 175 / 2.0, h - 65 - 45, 175, 45));
    go->addTarget([this] { experienceButtonClick(); });

    m_pageControl = new JBPageController(this);
    m_pageControl->setNumberOfPages(static_cast<int>(m_imageArray.size()));
    m_pageControl->setCurrentPage(0);
    m_pageControl->setDefersCurrentPageDisplay(false);
    // The dot row is sized for the page count, centred horizontally, with its centre 22.5 above
    // the bottom.
    const QSize dots = m_pageControl->sizeForNumberOfPages(static_cast<int>(m_imageArray.size()));
    m_pageControl->setGeometry(QRectF(w / 2 - dots.width() / 2.0, h - 22.5 - dots.height() / 2.0,
                                      dots.width(), dots.height()).toRect());

    // Passing this as the context ends both connections when the view is destroyed.
    connect(m_scrollView, &platform::ScrollView::didEndDragging, this, [this] { scrollViewDidEndDragging(); });
    connect(m_scrollView, &platform::ScrollView::didEndDecelerating, this,
            [this] { scrollViewDidEndDecelerating(); });
}

void HelpView::showHelpViewAnimtaion()
{
    // Without a key window the guide stays hidden.
    if (platform::Window* window = platform::Window::keyWindow()) {
        // The view is moved into the window, placed at its origin and raised above its siblings,
        // so it covers the screen.
        setParent(window);
        move(0, 0);
        show();
        raise();
    }
}

void HelpView::hideHelpViewAnimtaion()
{
    hide();
    // The push transition takes 0.25 s; the view leaves the window when it ends.
    QPointer<HelpView> self(this);
    // The QPointer lets the timer find out whether the view was deleted meanwhile. The delegate is
    // told before deleteLater, so the view still exists during that call.
    platform::after(0.25, this, [self] {
        if (!self)
            return;
        if (self->m_delegate)
            self->m_delegate->helpViewDidRemoveFromSuperView();
        self->deleteLater();
    });
}

void HelpView::experienceButtonClick()
{
    hideHelpViewAnimtaion();
}

void HelpView::scrollViewDidEndDragging()
{
    const qreal pageWidth = m_scrollView->frame().width();
    // Closes only on a drag beyond the start of the last page: with three pages 375 wide, the
    // offset must exceed 750.
    if (m_scrollView->dragOffset().x() > pageWidth * (m_imageArray.size() - 1))
        hideHelpViewAnimtaion();
}

void HelpView::scrollViewDidEndDecelerating()
{
    const qreal pageWidth = m_scrollView->frame().width();
    // The division truncates, so an offset of 760 at width 375 shows page 2. The check avoids
    // dividing by zero before the scroll view has a width.
    if (pageWidth > 0)
        m_pageControl->setCurrentPage(static_cast<int>(m_scrollView->contentOffset().x() / pageWidth));
}
