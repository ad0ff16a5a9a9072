#pragma once

#include "platform/ui/controls/PageControl.h"

// The guide's page indicator. updateDots swaps the dots for the guide's own
// dot images; nothing calls it, the plain dots are what shows.
class JBPageController : public platform::PageControl {
    Q_OBJECT
public:
    explicit JBPageController(QWidget* parent = nullptr);
    void setCurrentPage(int page) override;
    void updateDots();
    bool usesImageDots() const { return m_imageDots; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_imageDots = false;
};
