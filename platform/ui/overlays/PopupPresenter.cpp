/*
 * Shows a content view over its host in one of two styles and takes it away again, both times by
 * animating the content's position. The static helpers create a presenter or find the one holding
 * a given view by walking up its parents, so content can close itself. restingFrame and
 * hiddenFrame give the two ends of the slide: show moves from hidden to resting, and dismiss moves
 * from the current place past the host's bottom edge, then emits didDismiss and removes the
 * overlay. m_dismissing turns true once and stays so, which blocks a second dismiss, Esc handling
 * and keyboard holding.
 */
#include "platform/ui/overlays/PopupPresenter.h"

#include "platform/ui/kernel/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>

namespace platform {

namespace {
// Length in seconds of the slide in, the slide out and the fade of a replacement background.
const double kSeconds = 0.3;
}

PopupPresenter::PopupPresenter(QWidget* contentView, Style style, QWidget* host)
    : OverlayView(host), m_content(contentView), m_style(style)
{
    setObjectName("PopupPresenter");
    // Black at 102 of 255 alpha dims the screen below; setBackgroundView clears it when a view
    // takes its place.
    setDimColor(QColor(0, 0, 0, 102));
    if (contentView) {
        // The content becomes a child of the overlay, so it is drawn above the dim and deleted
        // with the presenter.
        contentView->setParent(this);
        contentView->show();
    }
    // Background taps close the pop-up only after setDismissOnBackgroundTap(true); it is off by
    // default.
    connect(this, &OverlayView::backgroundTapped, this, [this] {
        if (m_dismissOnTap)
            dismiss(true);
    });
}

PopupPresenter* PopupPresenter::present(QWidget* contentView, Style style, bool animated,
                                        QWidget* host)
{
    auto* p = new PopupPresenter(contentView, style, host);
    p->show(animated);
    return p;
}

PopupPresenter* PopupPresenter::presenterFor(QWidget* view)
{
    // The walk starts at the view itself, so passing the presenter returns it; a view outside any
    // pop-up gives nullptr.
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* p = qobject_cast<PopupPresenter*>(w))
            return p;
    return nullptr;
}

bool PopupPresenter::dismissPopupContaining(QWidget* view, bool animated,
                                            std::function<void()> completion)
{
    PopupPresenter* p = presenterFor(view);
    // Nothing to close: false, and the completion is not run.
    if (!p)
        return false;
    p->dismiss(animated, std::move(completion));
    return true;
}

QRect PopupPresenter::restingFrame() const
{
    if (!m_content)
        return {};
    const QSize s = m_content->size();
    if (m_style == StyleActionSheet) {
        // A sheet spans the full width and sits on the bottom edge; a sheet height of 0 or more
        // overrides the content's own height.
        const int h = m_sheetHeight >= 0 ? qRound(m_sheetHeight) : s.height();
        return QRect(0, height() - h, width(), h);
    }
    // Alerts keep the content's size and are centred: a 300×200 view on an 800×600 host rests at
    // (250, 200).
    return QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

QRect PopupPresenter::hiddenFrame() const
{
    QRect r = restingFrame();
    if (m_style == StyleActionSheet)
        r.moveTop(height());
    else
        r.moveBottom(-1);
    return r;
}

void PopupPresenter::hostResized()
{
    // While dismissing, the content is left to its slide instead of being snapped back to rest.
    if (m_content && !m_dismissing)
        m_content->setGeometry(restingFrame());
    if (m_background)
        m_background->setGeometry(rect());
}

void PopupPresenter::setBackgroundView(QWidget* view)
{
    if (m_background == view)
        return;
    if (m_background)
        m_background->deleteLater();
    m_background = view;
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    // Taps pass through the background to the overlay, which still reports them as background
    // taps.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->show();
    view->lower();
    setDimColor(Qt::transparent);
    // The effect fades the view in and is taken off when the fade ends; the QPointer covers a view
    // deleted mid-fade, which takes its effect with it.
    auto* effect = new QGraphicsOpacityEffect(view);
    view->setGraphicsEffect(effect);
    QPointer<QGraphicsOpacityEffect> e = effect;
    Animation::run(view, kSeconds, [e](double p) {
        if (e)
            e->setOpacity(p);
    }, [e] {
        if (e && e->parent())
            static_cast<QWidget*>(e->parent())->setGraphicsEffect(nullptr);
    });
}

void PopupPresenter::show(bool animated)
{
    OverlayView::present();
    if (!m_content)
        return;
    const QRect from = hiddenFrame();
    const QRect to = restingFrame();
    QPointer<QWidget> c = m_content;
    Animation::run(this, animated ? kSeconds : 0, [c, from, to](double p) {
        if (c)
            c->move(from.x() + qRound((to.x() - from.x()) * p),
                    from.y() + qRound((to.y() - from.y()) * p));
    }, {});
    // The slide moves only the position, so the size is set separately.
    m_content->resize(to.size());
}

bool PopupPresenter::keyCommand(QKeyEvent* event)
{
    // It lies over the screen: Esc closes it before it can take the screen away.
    if (m_dismissing || event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (m_escape)
        m_escape();
    else
        dismiss(true);
    return true;
}

void PopupPresenter::dismiss(bool animated, std::function<void()> completion)
{
    if (m_dismissing)
        return;
    // Set before the slide, so holdsKeyboard turns false, Esc is ignored and hostResized stops
    // re-placing the content.
    m_dismissing = true;
    const QRect from = m_content ? m_content->geometry() : QRect();
    // Both styles slide down until the content's top reaches the host's bottom edge; without
    // content both frames are empty.
    const QRect to = m_style == StyleActionSheet ? from.translated(0, height() - from.top())
                                                 : from.translated(0, height() - from.top());
    QPointer<QWidget> c = m_content;
    QPointer<PopupPresenter> self = this;
    Animation::run(this, animated ? kSeconds : 0,
                   [c, from, to](double p) {
                       if (c)
                           c->move(from.x(), from.y() + qRound((to.y() - from.y()) * p));
                   },
                   [self, completion] {
                       // didDismiss is emitted before removal, while the presenter is whole; the
                       // completion runs even when the presenter was destroyed before the slide
                       // ended.
                       if (self) {
                           emit self->didDismiss();
                           self->removeFromHost();
                       }
                       if (completion)
                           completion();
                   });
}

} // namespace platform
