/*
 * Four small conversation views, each painting or swapping its own content. AnimatedImageView
 * plays a file through a QMovie when it has more than one frame and otherwise shows it as a still
 * image. PhotoBubbleView clips a photo, a placeholder or a grey fill to a bubble outline. It loads
 * a missing photo from the thumbnail address, and a counter drops any result that arrives after
 * the view was configured again or cleared. VoiceAnimationView steps a wave count from 1 to 3 on a
 * repeating timer and draws that many arcs. BadgeLabel paints a rounded pill behind its label
 * text.
 */
#include "platform/ui/conversation/ConversationViews.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/controls/ImageLoader.h"

#include <QFileInfo>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>

namespace platform {

AnimatedImageView::AnimatedImageView(QWidget* parent) : ImageView(parent) {}

AnimatedImageView::~AnimatedImageView() = default;

void AnimatedImageView::setAnimatedImageWithPath(const QString& path)
{
    // The previous movie goes first, so only one plays at a time; m_movie is a QPointer and reads
    // null until a new movie is kept.
    delete m_movie;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        setImage({});
        return;
    }
    auto* movie = new QMovie(path, QByteArray(), this);
    // A file with one frame, or one QMovie cannot read, falls through to the still path below.
    if (movie->isValid() && movie->frameCount() > 1) {
        m_movie = movie;
        // Every new frame replaces the shown image; the check skips a frame once the movie is
        // gone.
        connect(movie, &QMovie::frameChanged, this, [this] {
            if (m_movie)
                setImage(Image(m_movie->currentPixmap()));
        });
        movie->start();
        // The first frame shows at once instead of waiting for the first frameChanged.
        setImage(Image(movie->currentPixmap()));
        return;
    }
    delete movie;
    setImage(Image::fromFile(path));
}

bool AnimatedImageView::isAnimating() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

namespace {

QPainterPath bubblePath(const QRectF& r, bool receiving)
{
    // Rounded, with a small point near the top on the sender's side.
    const qreal radius = 8, point = 6;
    QPainterPath path;
    // The body leaves room for the point on the sender's side: a receiving 100-wide rect gets a
    // body from x 6 to 100.
    const QRectF body = receiving ? r.adjusted(point, 0, 0, 0) : r.adjusted(0, 0, -point, 0);
    path.addRoundedRect(body, radius, radius);
    QPainterPath tip;
    if (receiving) {
        // The point is a triangle from 12 to 24 below the body's top, with its tip at 18 on the
        // rect's outer edge.
        tip.moveTo(body.left(), body.top() + 12);
        tip.lineTo(r.left(), body.top() + 18);
        tip.lineTo(body.left(), body.top() + 24);
    } else {
        tip.moveTo(body.right(), body.top() + 12);
        tip.lineTo(r.right(), body.top() + 18);
        tip.lineTo(body.right(), body.top() + 24);
    }
    tip.closeSubpath();
    // United into one outline, so the clip and the grey fill cover body and point alike.
    return path.united(tip);
}

} // namespace

PhotoBubbleView::PhotoBubbleView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PhotoBubbleView::configureMessagePhoto(const Image& photo, const QUrl& thumbnailUrl, const QUrl& originPhotoUrl,
                                            bool receiving)
{
    m_receiving = receiving;
    m_origin = originPhotoUrl;
    m_photo = photo;
    // Each configure and clear bumps m_load: configure (token 5) then clear (6) drops the image
    // loaded for 5.
    const quint64 token = ++m_load;
    // A given photo shows at once, and only a null one with a usable address starts a load.
    if (photo.isNull() && thumbnailUrl.isValid() && !thumbnailUrl.isEmpty()) {
        QPointer<PhotoBubbleView> self(this);
        ImageLoader::shared()->loadImage(thumbnailUrl, this, [self, token](const Image& image, auto, bool ok) {
            // A reused view may show another message by now.
            if (!self || self->m_load != token || !ok)
                return;
            self->m_photo = image;
            self->update();
        });
    }
    update();
}

void PhotoBubbleView::clear()
{
    ++m_load;
    m_photo = {};
    m_origin = QUrl();
    update();
}

// Draws the photo if there is one, else the placeholder, else a grey fill, always clipped to the
// bubble outline.
void PhotoBubbleView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = bubblePath(QRectF(rect()), m_receiving);
    p.setClipPath(path);
    const Image& shown = m_photo.isNull() ? m_placeholder : m_photo;
    if (shown.isNull()) {
        p.fillPath(path, QColor(0xdd, 0xdd, 0xdd));
        return;
    }
    // Aspect fill.
    const QSizeF s = shown.size();
    // Aspect fill: a 200x100 image in a 100x100 view scales by max(0.5, 1) = 1 and draws at x -50;
    // the clip cuts off the overflow.
    const qreal scale = std::max(width() / s.width(), height() / s.height());
    const QSizeF target = s * scale;
    p.drawPixmap(QRectF(QPointF((width() - target.width()) / 2, (height() - target.height()) / 2), target),
                 shown.pixmap(), QRectF(QPointF(0, 0), s));
}

VoiceAnimationView::VoiceAnimationView(bool receiving, QWidget* parent) : QWidget(parent), m_receiving(receiving)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(20, 20);
}

VoiceAnimationView::~VoiceAnimationView()
{
    stopAnimating();
}

void VoiceAnimationView::startAnimating()
{
    // A second start while running is ignored and does not reset the step.
    if (m_timer)
        return;
    m_step = 0;
    m_timer = Timer::scheduled(0.3, true, this, [this] {
        // The step cycles 1, 2, 3, 1 every 0.3 s; starting from 0, the first tick gives 1.
        m_step = (m_step % 3) + 1;
        update();
    });
}

void VoiceAnimationView::stopAnimating()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
    // At rest all three waves are drawn.
    m_step = 3;
    update();
}

void VoiceAnimationView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_receiving ? QColor(0x55, 0x55, 0x55) : Qt::white, 2));
    const qreal cy = height() / 2.0;
    // Arcs are centred 2 px in from the sender's edge: the left edge when receiving, the right
    // edge otherwise.
    const qreal x0 = m_receiving ? 2 : width() - 2;
    for (int wave = 1; wave <= m_step; ++wave) {
        const qreal r = wave * 5.0;
        const QRectF box(x0 - r, cy - r, 2 * r, 2 * r);
        // Angles are in sixteenths of a degree: receiving sweeps -45 to 45 and opens right,
        // sending sweeps 135 to 225 and opens left.
        p.drawArc(box, m_receiving ? -45 * 16 : 135 * 16, 90 * 16);
    }
}

BadgeLabel::BadgeLabel(QWidget* parent) : Label(parent) {}

void BadgeLabel::paintEvent(QPaintEvent* event)
{
    // No pill for a fully transparent colour or empty text.
    if (m_badge.alpha() > 0 && !text().isEmpty()) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF fm(font());
        // A 6 px pad on each side of the text, centred across the width; a radius of half the
        // height rounds both ends.
        const qreal w = fm.horizontalAdvance(text()) + 12;
        const QRectF pill((width() - w) / 2, 0, w, height());
        p.setPen(Qt::NoPen);
        p.setBrush(m_badge);
        p.drawRoundedRect(pill, height() / 2.0, height() / 2.0);
    }
    // The label's own text is painted over the pill.
    Label::paintEvent(event);
}

} // namespace platform
