#pragma once

#include <QSlider>

// A horizontal slider over a real range (default 0 to 1).
namespace platform {

class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);
    void setMinimumValue(double v);
    void setMaximumValue(double v);
    double minimumValue() const { return m_min; }
    double maximumValue() const { return m_max; }
    double value() const;
    void setValue(double v, bool animated = false);
    // A change the user makes by other means than dragging (assistive
    // technologies): sets the value and reports it when it changed.
    void setValueFromUser(double v);

signals:
    void valueChanged(double value);   // user changes only

private:
    static constexpr int kSteps = 10000;
    double m_min = 0, m_max = 1;
};

} // namespace platform
