#pragma once

#include "platform/ui/kernel/View.h"

#include <QList>
#include <QStringList>

namespace platform {
class Button;
class ImageView;
class ScrollView;
}

// The pages of the discovery tab's first-use guide: four pictures, one a
// page, swiped sideways (or turned with the arrow keys), and an invisible
// closing strip over the lower part of the last picture.
class DiscoveryTipView : public platform::View {
    Q_OBJECT
public:
    explicit DiscoveryTipView(const QRectF& frame, QWidget* parent = nullptr);

    QStringList imageArray() const { return m_imageArray; }
    QList<platform::ImageView*> imageViewArray() const { return m_imageViewArray; }
    platform::ScrollView* scrollView();
    platform::Button* experienceButton();

    void experienceButtonClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupView();
    void turnPage(int step);
    void keepTabOnThePageShown();

    QStringList m_imageArray;
    QList<platform::ImageView*> m_imageViewArray;
    platform::ScrollView* m_scrollView = nullptr;
    platform::Button* m_experienceButton = nullptr;
};
