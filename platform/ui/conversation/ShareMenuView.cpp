// The kit's share and emoticon panels (see the header).
#include "platform/ui/conversation/ShareMenuView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

namespace platform {

namespace {
constexpr double kItemSide = 60;
constexpr double kTitleHeight = 20;
constexpr int kPerRow = 4;
constexpr double kTop = 15;
}

ShareMenuView::ShareMenuView(const QRectF& frame, QWidget* parent) : View(parent)
{
    setFrame(frame);
    setAccessibleName(QStringLiteral("更多功能"));
}

void ShareMenuView::reloadData()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    const double gap = (width() - kPerRow * kItemSide) / (kPerRow + 1);
    for (int i = 0; i < m_items.size(); ++i) {
        const ShareMenuItem item = m_items.at(i);
        const double x = gap + (i % kPerRow) * (kItemSide + gap);
        const double y = kTop + (i / kPerRow) * (kItemSide + kTitleHeight + 10);
        auto* button = new Button(Button::Custom, this);
        button->setFrame(QRectF(x, y, kItemSide, kItemSide));
        button->setImage(item.normalIconImage);
        button->setAccessibleName(item.title);
        button->addTarget([this, item, i] {
            if (m_delegate)
                m_delegate->didSelecteShareMenuItem(item, i);
        });
        button->show();
        auto* title = new Label(this);
        title->setText(item.title);
        title->setFont(Font::systemFont(12));
        title->setTextColor(QColor(0x66, 0x66, 0x66));
        title->setTextAlignment(Qt::AlignHCenter);
        title->setGeometry(QRectF(x - 5, y + kItemSide + 2, kItemSide + 10, kTitleHeight).toRect());
        title->show();
        m_buttons << button << title;
    }
}

EmotionManagerView::EmotionManagerView(const QRectF& frame, QWidget* parent) : View(parent)
{
    setFrame(frame);
    setAccessibleName(QStringLiteral("表情"));
}

void EmotionManagerView::reloadData()
{
    // No screen offers emoticons yet; the panel stays empty without groups.
    update();
}

} // namespace platform
