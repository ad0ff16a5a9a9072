/*
 * Builds, lays out and fades a centred message box over a host. Each change of text, font, mode or
 * custom view calls layoutBox, which sizes the box around the parts present and stacks them top to
 * bottom; paintEvent draws the dim and the box at m_alpha. show fades in and cancels a pending
 * delayed hide; hide fades out, then finishHide hides the widget, emits wasHidden and, when asked,
 * removes the HUD. The static helpers find shown HUDs among a host's direct children.
 */
#include "platform/ui/overlays/ProgressHUD.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/kernel/Window.h"

#include <QPainter>

namespace platform {

namespace {
// Space around the content inside the box; kPadding separates the stacked parts.
const int kMargin = 20;
const int kPadding = 4;
const double kFadeSeconds = 0.3;
}

namespace {
// Whatever the desktop cannot hand on is said as a toast.
const bool g_toastsOpenFailures = [] {
    // Runs once at static initialisation: from then on every failure message OpenUrl reports
    // appears as a toast.
    OpenUrl::setFailureReporter([](const QString& message) { ProgressHUD::showToast(message); });
    return true;
}();
}

ProgressHUD* ProgressHUD::showToast(const QString& text)
{
    // With no key window there is nowhere to show it, and nullptr is returned.
    if (!Window::keyWindow())
        return nullptr;
    auto* hud = new ProgressHUD(Window::keyWindow());
    hud->setMode(ModeText);
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(Font::systemFont(14));
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(true);
    // The delayed hide is scheduled at once, so the text stays 1.5 s from the start of the fade
    // in, then fades out and the HUD deletes itself.
    hud->hide(true, 1.5);
    return hud;
}

ProgressHUD::ProgressHUD(QWidget* host) : OverlayView(host)
{
    setObjectName("ProgressHUD");
    // All three parts are created up front; layoutBox shows or hides them by mode and by text.
    m_indicator = new ActivityIndicator(ActivityIndicator::WhiteLarge, this);
    m_label = new Label(this);
    m_label->setFont(Font::boldSystemFont(16));
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_details = new Label(this);
    m_details->setFont(Font::boldSystemFont(12));
    m_details->setTextColor(Qt::white);
    m_details->setTextAlignment(Qt::AlignHCenter);
    // 0 lines: the details wrap to as many lines as they need.
    m_details->setNumberOfLines(0);
}

ProgressHUD* ProgressHUD::showHUDAddedTo(QWidget* host, bool animated)
{
    auto* hud = new ProgressHUD(host);
    // HUDs shown this way delete themselves when hidden.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(animated);
    return hud;
}

QList<ProgressHUD*> ProgressHUD::allHUDsForView(QWidget* host)
{
    QList<ProgressHUD*> out;
    // A null host means the key window; with none either, the list is empty.
    if (!host)
        host = Window::keyWindow();
    if (!host)
        return out;
    // Only direct children are searched, and HUDs hidden or fading out (m_shown false) are left
    // out.
    for (QObject* c : host->children())
        if (auto* hud = qobject_cast<ProgressHUD*>(c); hud && hud->isShown())
            out << hud;
    return out;
}

bool ProgressHUD::hideHUDForView(QWidget* host, bool animated)
{
    const QList<ProgressHUD*> huds = allHUDsForView(host);
    if (huds.isEmpty())
        return false;
    // The last one in the host's child list is hidden, and it is marked for removal whatever it
    // was set to before.
    ProgressHUD* hud = huds.last();
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

void ProgressHUD::setMode(Mode mode)
{
    m_mode = mode;
    layoutBox();
}

void ProgressHUD::setLabelText(const QString& text)
{
    m_label->setText(text);
    layoutBox();
}

QString ProgressHUD::labelText() const
{
    return m_label->text();
}

void ProgressHUD::setDetailsLabelText(const QString& text)
{
    m_details->setText(text);
    layoutBox();
}

QString ProgressHUD::detailsLabelText() const
{
    return m_details->text();
}

void ProgressHUD::setDetailsLabelFont(const QFont& font)
{
    m_details->setFont(font);
    layoutBox();
}

void ProgressHUD::setCustomView(QWidget* view)
{
    // A different old custom view is deleted later; setting the same view again keeps it.
    if (m_custom && m_custom != view)
        m_custom->deleteLater();
    m_custom = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutBox();
}

void ProgressHUD::setDimBackground(bool dim)
{
    m_dim = dim;
    update();
}

void ProgressHUD::layoutBox()
{
    // Text may be at most the HUD's width less four margins: 320 − 80 = 240 px on a 320 px wide
    // HUD.
    const int maxWidth = width() - 2 * kMargin - 2 * kMargin;
    QWidget* top = nullptr;
    // Only the indeterminate mode runs the indicator; custom view mode puts m_custom on top, and
    // text mode has no top part.
    if (m_mode == ModeIndeterminate) {
        top = m_indicator;
        m_indicator->startAnimating();
    } else {
        m_indicator->stopAnimating();
        if (m_mode == ModeCustomView)
            top = m_custom.data();
    }
    if (m_custom)
        m_custom->setVisible(m_mode == ModeCustomView);
    QSize label(0, 0), details(0, 0);
    if (!m_label->text().isEmpty()) {
        const QSizeF s = Font::boundingSize(m_label->text(), m_label->font(), QSizeF(maxWidth, 30));
        label = QSize(qCeil(s.width()) + 2, qCeil(s.height()));
    }
    if (!m_details->text().isEmpty()) {
        const QSizeF s = Font::boundingSize(m_details->text(), m_details->font(),
                                            QSizeF(maxWidth, height()));
        details = QSize(qCeil(s.width()) + 2, qCeil(s.height()));
    }
    m_label->setVisible(label.height() > 0);
    m_details->setVisible(details.height() > 0);
    const QSize topSize = top ? top->size() : QSize(0, 0);
    // Example: a 37×37 indicator and a 102×20 title give w = 102 and h = 37 + 4 + 20 = 61; with
    // margins w = max(142, 80) = 142 and h = 101; 142 is already at least h and 101 at least 80,
    // so the box is 142×101.
    int w = qMax(topSize.width(), qMax(label.width(), details.width()));
    int h = topSize.height();
    if (label.height())
        h += (h ? kPadding : 0) + label.height();
    if (details.height())
        h += (h ? kPadding : 0) + details.height();
    w = qMax(w + 2 * kMargin, m_mode == ModeText ? 0 : 80);
    h += 2 * kMargin;
    // Except in text mode, the box is at least 80 px high and never narrower than tall.
    if (m_mode != ModeText)
        w = qMax(w, h), h = qMax(h, 80);
    m_box = QRect((width() - w) / 2, (height() - h) / 2, w, h);
    int y = m_box.top() + kMargin;
    const int contentH = h - 2 * kMargin;
    const int usedH = topSize.height() + (label.height() ? label.height() + (topSize.height() ? kPadding : 0) : 0)
                      + (details.height() ? details.height() + kPadding : 0);
    // Content shorter than the box, as when the 80 px minimum applies, is centred vertically in
    // it.
    y += qMax(0, (contentH - usedH) / 2);
    if (top) {
        top->move(m_box.center().x() - topSize.width() / 2 + 1, y);
        y += topSize.height() + kPadding;
    }
    if (label.height()) {
        m_label->setGeometry(m_box.left() + kMargin, y, w - 2 * kMargin, label.height());
        y += label.height() + kPadding;
    }
    if (details.height())
        m_details->setGeometry(m_box.left() + kMargin, y, w - 2 * kMargin, details.height());
    update();
}

void ProgressHUD::show(bool animated)
{
    // A pending delayed hide is cancelled, so a HUD shown again is not hidden by an older timer.
    if (QPointer<QObject> t = m_delayTimer; auto* timer = qobject_cast<Timer*>(t.data()))
        timer->invalidate();
    m_shown = true;
    present();
    layoutBox();
    // A busy overlay without words has nothing to say.
    if (!labelText().trimmed().isEmpty() || !detailsLabelText().trimmed().isEmpty())
        Accessibility::announce(this);
    QPointer<ProgressHUD> self = this;
    // m_alpha follows the animation's progress; paintEvent applies it to everything it draws.
    Animation::run(this, animated ? kFadeSeconds : 0, [self](double p) {
        if (self) {
            self->m_alpha = p;
            self->update();
        }
    }, {});
}

void ProgressHUD::hide(bool animated)
{
    // Hiding a HUD that is not shown does nothing, so a second hide does not fade again.
    if (!m_shown)
        return;
    // Cleared at once, so allHUDsForView and hideHUDForView skip the HUD while it fades out.
    m_shown = false;
    QPointer<ProgressHUD> self = this;
    Animation::run(this, animated ? kFadeSeconds : 0,
                   [self](double p) {
                       if (self) {
                           self->m_alpha = 1 - p;
                           self->update();
                       }
                   },
                   [self] {
                       if (self)
                           self->finishHide();
                   });
}

void ProgressHUD::hide(bool animated, double afterDelay)
{
    QPointer<ProgressHUD> self = this;
    // The timer is kept so show() can cancel it; the HUD's own pointer is checked in case the HUD
    // is gone when it fires.
    m_delayTimer = after(afterDelay, this, [self, animated] {
                       if (self)
                           self->hide(animated);
                   }).data();
}

void ProgressHUD::finishHide()
{
    // QWidget::hide, not this class's hide(bool), which would start another fade.
    QWidget::hide();
    emit wasHidden();
    if (m_removeOnHide)
        removeFromHost();
}

void ProgressHUD::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_alpha);
    if (m_dim) {
        // Dims from clear at the centre to 190 alpha at a radius of the shorter side.
        QRadialGradient g(QPointF(rect().center()), qMin(width(), height()));
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 190));
        p.fillRect(rect(), g);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 204));
    // The box: 80% opaque black with 10 px corners.
    p.drawRoundedRect(QRectF(m_box), 10, 10);
}

} // namespace platform
