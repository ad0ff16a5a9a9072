#pragma once

#include "platform/ui/controls/PageControl.h"
#include "platform/ui/scrolling/ScrollView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace platform {
class ImageView;
class Label;
class Timer;
}

// A self-contained advertisement strip: three pictures side by side in a
// paging scroll view three widths wide, the middle one on screen. Every 3 s
// it slides to the next picture; after that move or a drag it puts the
// pictures around the new middle one and returns to the middle, so it runs
// endlessly both ways. Optional captions and page dots.
class AdScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    static constexpr double kMoveInterval = 3.0;
    static constexpr double kSettleDelay = 0.4;

    explicit AdScrollView(const QRectF& frame, QWidget* parent = nullptr);

    void setImageNameArray(const QStringList& names);
    QStringList imageNameArray() const { return m_imageNameArray; }
    void setAdTitleArray(const QStringList& titles, int showStyle);
    QStringList adTitleArray() const { return m_adTitleArray; }
    void setPageControlShowStyle(int style);
    int pageControlShowStyle() const { return m_pageControlShowStyle; }

    platform::PageControl* pageControl() const { return m_pageControl; }
    // The picture in the middle, as an index into the names.
    int currentImageIndex() const { return m_currentImage; }
    // Names of the left, middle and right pictures, and their captions.
    QStringList shownImageNames() const;
    QStringList shownTitles() const;

private:
    void moveByTimer();
    void scrollDidEnd();
    void startMoveTimer();
    void showAround(int index);
    int wrapped(int index) const;

    double m_width;
    double m_height;
    platform::ImageView* m_images[3] = {};
    platform::Label* m_titles[3] = {};
    QStringList m_shownNames;
    QPointer<platform::PageControl> m_pageControl;
    QStringList m_imageNameArray;
    QStringList m_adTitleArray;
    int m_pageControlShowStyle = 0;
    QPointer<platform::Timer> m_moveTimer;
    bool m_moveFromTimer = false;
    // Each strip keeps its own place.
    int m_currentImage = 0;
};
