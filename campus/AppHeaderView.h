#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>

namespace platform {
class ImageView;
class Label;
}

// The head of a service's detail: its picture, its name and the picture of
// its state (added or not).
class AppHeaderView : public platform::View {
    Q_OBJECT
public:
    explicit AppHeaderView(QWidget* parent = nullptr);

    platform::ImageView* imageView();
    platform::Label* textLabel();
    platform::ImageView* statusIcon();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSubviews();

    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::Label> m_textLabel;
    QPointer<platform::ImageView> m_statusIcon;
};
