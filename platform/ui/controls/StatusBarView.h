#pragma once

#include <QWidget>

// The 20-point status bar drawn over the top of the window: time and battery
// in dark or light text, following the top screen's status-bar style. The
// time turns over with the clock's minute.
namespace platform {

class StatusBarView : public QWidget {
    Q_OBJECT
public:
    explicit StatusBarView(QWidget* parent = nullptr);
    void setLightContent(bool light);
    bool isLightContent() const { return m_light; }
    QString timeText() const { return m_time; }
    static constexpr int kHeight = 20;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void tick();
    bool m_light = false;
    QString m_time;
};

} // namespace platform
