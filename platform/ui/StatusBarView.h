#pragma once

#include <QWidget>

// The 20-point status bar drawn over the top of the window: time and battery
// in dark or light text, following the top screen's status-bar style.
namespace platform {

class StatusBarView : public QWidget {
    Q_OBJECT
public:
    explicit StatusBarView(QWidget* parent = nullptr);
    void setLightContent(bool light);
    bool isLightContent() const { return m_light; }
    static constexpr int kHeight = 20;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_light = false;
};

} // namespace platform
