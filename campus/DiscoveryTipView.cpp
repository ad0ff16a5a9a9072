/*
 * Builds a horizontally paging scroll view with one guide picture per page and places a closing
 * button over the lower part of the last picture. The constructor runs setupView once. The lazily
 * created scrollView and experienceButton are shared by the setup, the key handling and the
 * Tab-stop logic. Arrow and page keys move through turnPage, which rounds the offset to a page and
 * clamps it. Every didScroll re-runs keepTabOnThePageShown, so the button's focus policy follows
 * the page on screen.
 */
#include "campus/DiscoveryTipView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/overlays/PopupPresenter.h"
#include "platform/ui/scrolling/ScrollView.h"

#include <QKeyEvent>
#include <cmath>

using namespace platform;

namespace {
// Width to height of each picture: a side of 335 gives a height of about 444.8.
constexpr double kPictureAspect = 81.0 / 61.0;
// The strip is 80 tall, and its bottom sits 5 above the bottom of the last picture.
constexpr double kStripHeight = 80;
constexpr double kStripBottomGap = 5;
}

DiscoveryTipView::DiscoveryTipView(const QRectF& frame, QWidget* parent) : View(parent)
{
    setFrame(frame);
    setObjectName(QStringLiteral("DiscoveryTipView"));
    setAccessibleName(QStringLiteral("发现使用引导"));
    // Strong focus lets the view receive key presses when the presenter gives it focus.
    setFocusPolicy(Qt::StrongFocus);
    setupView();
}

ScrollView* DiscoveryTipView::scrollView()
{
    // The pager is parented to this view, so it is deleted with it.
    if (!m_scrollView)
        m_scrollView = new ScrollView(this);
    return m_scrollView;
}

Button* DiscoveryTipView::experienceButton()
{
    if (!m_experienceButton) {
        m_experienceButton = new Button(Button::Custom);
        m_experienceButton->setObjectName(QStringLiteral("experienceButton"));
        m_experienceButton->setAccessibleName(QStringLiteral("开始使用"));
        // The guarded pointer turns a tap that arrives after the view is gone into a no-op.
        QPointer<DiscoveryTipView> self(this);
        m_experienceButton->addTarget([self] {
            if (self)
                self->experienceButtonClick();
        });
    }
    return m_experienceButton;
}

void DiscoveryTipView::setupView()
{
    setBackgroundColor(Qt::transparent);
    m_imageArray = {QStringLiteral("discoveryTip_1"), QStringLiteral("discoveryTip_2"),
                    QStringLiteral("discoveryTip_3"), QStringLiteral("discoveryTip_4")};
    m_imageViewArray.clear();

    ScrollView* pager = scrollView();
    pager->setFrame(frame());
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    const double pageWidth = pager->frame().width();
    // One page width per picture and a height of zero, so only sideways scrolling is possible.
    // Four pages of 375 give a content width of 1500.
    pager->setContentSize(QSizeF(pageWidth * m_imageArray.size(), 0));

    // What each picture says, for a screen reader.
    const QStringList said = {QStringLiteral("发现服务：学校的网上服务都在这里"),
                              QStringLiteral("点右上角的 +：打开服务目录，挑选需要的服务"),
                              QStringLiteral("添加与停用：在服务详情里添加，不用时停用"),
                              QStringLiteral("我的服务：添加的服务显示在发现页，点开即用")};
    // This leaves 20 on each side: a width of 375 gives pictures with a side of 335.
    const double side = width() - 40;
    for (int i = 0; i < m_imageArray.size(); ++i) {
        auto* picture = new ImageView(Image::named(m_imageArray[i]), pager->contentView());
        picture->setAccessibleName(said.value(i));
        picture->setFrame(QRectF(0, 0, side, side * kPictureAspect));
        // Picture i is centred on page i. With 375-wide pages, picture 2 is centred at x = 187.5 +
        // 750 = 937.5.
        ViewFrame::setCenter(picture, QPointF(pageWidth / 2 + pageWidth * i, height() / 2.0));
        m_imageViewArray << picture;
    }

    Button* strip = experienceButton();
    // In the content view the strip scrolls together with the last page.
    strip->setParent(pager->contentView());
    const QRectF last = m_imageViewArray.last()->frame();
    strip->setFrame(QRectF(last.left(), last.bottom() - kStripBottomGap - kStripHeight, last.width(), kStripHeight));
    strip->show();
    connect(pager, &ScrollView::didScroll, this, [this] { keepTabOnThePageShown(); });
    // Sets the starting focus policy for the first page, before any scroll has happened.
    keepTabOnThePageShown();
}

void DiscoveryTipView::keepTabOnThePageShown()
{
    // "开始使用" is a Tab stop only while its page shows: Tab must not turn
    // the pages to reach it.
    ScrollView* pager = scrollView();
    const double pageWidth = pager->frame().width();
    // The offset is rounded to the nearest page. An offset of 1100 with pages 375 wide gives 2.93,
    // which rounds to 3, the last of four pages. A zero width counts as not shown.
    const bool lastShown = pageWidth > 0
        && int(std::lround(pager->contentOffset().x() / pageWidth)) == int(m_imageArray.size()) - 1;
    Button* strip = experienceButton();
    // Returns early when the policy already matches, so most scroll events change nothing.
    if (lastShown == (strip->focusPolicy() != Qt::NoFocus))
        return;
    const bool hadKeys = strip->hasFocus();
    strip->setFocusPolicy(lastShown ? Qt::StrongFocus : Qt::NoFocus);
    // If the button held focus when it stopped being a Tab stop, focus returns to the guide so the
    // keys keep working.
    if (hadKeys)
        setFocus(Qt::OtherFocusReason);
}

void DiscoveryTipView::experienceButtonClick()
{
    // Closes the presenter holding the guide, as Escape does.
    PopupPresenter::dismissPopupContaining(this);
}

void DiscoveryTipView::turnPage(int step)
{
    ScrollView* pager = scrollView();
    const double pageWidth = pager->frame().width();
    if (pageWidth <= 0)
        return;
    const int pages = int(m_imageArray.size());
    // The target page is clamped. From page 0, a step of -1 stays on 0. From page 3 of 4, a step
    // of +1 stays on 3.
    const int page = qBound(0, int(std::lround(pager->contentOffset().x() / pageWidth)) + step, pages - 1);
    pager->setContentOffset(QPointF(page * pageWidth, 0), true);
}

void DiscoveryTipView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        turnPage(1);
        return;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        turnPage(-1);
        return;
    case Qt::Key_Escape:
        // As a tap on the background.
        PopupPresenter::dismissPopupContaining(this);
        return;
    default:
        // Tab and other keys go to the base view.
        View::keyPressEvent(event);
    }
}
