#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <functional>

// The scanner's zoom slider: from 1 to a maximum; each change the student
// makes goes to the block.
namespace platform {

class Slider;

class ScanVideoZoomView : public View {
    Q_OBJECT
public:
    explicit ScanVideoZoomView(QWidget* parent = nullptr);

    void setMaximunValue(double maximum);
    double maximunValue() const;
    void setBlock(std::function<void(double value)> block) { m_block = std::move(block); }
    Slider* slider() const { return m_slider; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Slider* m_slider;
    std::function<void(double)> m_block;
};

} // namespace platform
