/*
 * Declares a thin bar widget whose progress and two colours each trigger a repaint. The defaults
 * are a blue tint over a grey track, and the constructor sizes it to 100×2.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A thin progress bar, progress 0 to 1.
namespace platform {

class ProgressView : public QWidget {
    Q_OBJECT
public:
    explicit ProgressView(QWidget* parent = nullptr);
    double progress() const { return m_progress; }
    void setProgress(double progress, bool animated = false);
    void setProgressTintColor(const QColor& c) { m_tint = c; update(); }
    void setTrackTintColor(const QColor& c) { m_track = c; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_progress = 0;
    QColor m_tint{QColor(0x00, 0x7a, 0xff)};
    QColor m_track{QColor(0xb8, 0xb8, 0xb8)};
};

} // namespace platform
