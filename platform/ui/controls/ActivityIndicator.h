/*
 * Declares the spinner. The style picks its size and colour; start and stop drive a step counter
 * that painting reads, and hidesWhenStopped decides whether it stays visible while idle.
 */
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// The spinning busy indicator. Turns on the app's clock.
namespace platform {

class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    enum Style { White, WhiteLarge, Gray };
    explicit ActivityIndicator(Style style = WhiteLarge, QWidget* parent = nullptr);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    void setHidesWhenStopped(bool hides);
    void setColor(const QColor& color) { m_color = color; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    QColor m_color;
    // Null once the timer object is destroyed.
    QPointer<QObject> m_timer;
};

} // namespace platform
