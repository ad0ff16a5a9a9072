#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

#include <QPointer>
#include <QUrl>

class QMovie;

// Small views of the conversation kit.
namespace platform {

class Timer;

// An image view that can also play an animated GIF.
class AnimatedImageView : public ImageView {
    Q_OBJECT
public:
    explicit AnimatedImageView(QWidget* parent = nullptr);
    ~AnimatedImageView() override;
    // A GIF plays; any other picture file shows still; a missing file clears.
    void setAnimatedImageWithPath(const QString& path);
    bool isAnimating() const;

private:
    QPointer<QMovie> m_movie;
};

// A photo clipped to a bubble shape (rounded, with the pointed corner on the
// sender's side). Shows a placeholder while an address loads.
class PhotoBubbleView : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBubbleView(QWidget* parent = nullptr);
    void setFrame(const QRectF& frame) { setGeometry(frame.toRect()); }
    // `receiving`: the point is on the left.
    void configureMessagePhoto(const Image& photo, const QUrl& thumbnailUrl, const QUrl& originPhotoUrl,
                               bool receiving);
    void clear();
    Image photo() const { return m_photo; }
    QUrl originPhotoUrl() const { return m_origin; }
    void setPlaceholder(const Image& placeholder) { m_placeholder = placeholder; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Image m_photo;
    Image m_placeholder;
    QUrl m_origin;
    bool m_receiving = true;
    quint64 m_load = 0;
};

// Three sound waves, drawn growing while playing and whole at rest; the
// waves point away from the sender's side.
class VoiceAnimationView : public QWidget {
    Q_OBJECT
public:
    explicit VoiceAnimationView(bool receiving, QWidget* parent = nullptr);
    ~VoiceAnimationView() override;
    void setFrame(const QRectF& frame) { setGeometry(frame.toRect()); }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_receiving;
    int m_step = 3;
    Timer* m_timer = nullptr;
};

// The rounded time badge above a conversation row.
class BadgeLabel : public Label {
    Q_OBJECT
public:
    explicit BadgeLabel(QWidget* parent = nullptr);
    void setBadgeColor(const QColor& color) { m_badge = color; update(); }
    QColor badgeColor() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_badge = Qt::transparent;
};

} // namespace platform
