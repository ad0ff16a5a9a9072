// The kit's share and emoticon panels (see the header).
#include "platform/ui/conversation/ShareMenuView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

#include <QMouseEvent>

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

// The old widgets are deleted first, and the caption map is cleared with them so it holds no
// deleted labels.
void ShareMenuView::reloadData()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_captionButtons.clear();
    // With a width of 320 the gap is (320 − 4 × 60) / 5 = 16. Item 5 is then at x = 16 + 1 × 76 =
    // 92 and y = 15 + 1 × 90 = 105, one row down.
    const double gap = (width() - kPerRow * kItemSide) / (kPerRow + 1);
    for (int i = 0; i < m_items.size(); ++i) {
        const ShareMenuItem item = m_items.at(i);
        const double x = gap + (i % kPerRow) * (kItemSide + gap);
        const double y = kTop + (i / kPerRow) * (kItemSide + kTitleHeight + 10);
        auto* button = new Button(Button::Custom, this);
        button->setFrame(QRectF(x, y, kItemSide, kItemSide));
        button->setImage(item.normalIconImage);
        button->setAccessibleName(item.title);
        // The item and its index are copied into the handler, so a later change to the item list
        // does not alter what an existing button reports.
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
        // The caption is 10 points wider than the icon, centred under it, and 2 points below it.
        title->setGeometry(QRectF(x - 5, y + kItemSide + 2, kItemSide + 10, kTitleHeight).toRect());
        title->show();
        // The caption is part of its item: a click on it is a click on the icon.
        m_captionButtons.insert(title, button);
        m_buttons << button << title;
    }
}

// Captions take no pointer of their own (a label's clicks fall through to
// the panel); the panel hands a click on one to its icon.
Button* ShareMenuView::buttonOfCaptionAt(const QPoint& pos) const
{
    // Positions are in the panel's coordinates, the same as its child captions' geometry. A hidden
    // caption is skipped.
    for (auto it = m_captionButtons.cbegin(); it != m_captionButtons.cend(); ++it)
        if (it.key() && it.key()->isVisible() && it.key()->geometry().contains(pos))
            return it.value();
    return nullptr;
}

void ShareMenuView::mousePressEvent(QMouseEvent* event)
{
    Button* button = event->button() == Qt::LeftButton ? buttonOfCaptionAt(event->position().toPoint()) : nullptr;
    // A press that is not on a caption clears the pressed button, so a later move or release goes
    // to the view as usual.
    m_pressedCaptionButton = button;
    if (!button) {
        View::mousePressEvent(event);
        return;
    }
    button->setDown(true);
    event->accept();
}

void ShareMenuView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedCaptionButton) {
        View::mouseMoveEvent(event);
        return;
    }
    // The icon looks pressed only while the pointer is over its own caption; dragging off releases
    // the look, and dragging back restores it.
    m_pressedCaptionButton->setDown(buttonOfCaptionAt(event->position().toPoint()) == m_pressedCaptionButton);
}

void ShareMenuView::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is cleared before the click. The local pointer turns null if the delegate's
    // handler deletes the button, for example by reloading the panel.
    const QPointer<Button> button = m_pressedCaptionButton;
    m_pressedCaptionButton = nullptr;
    if (!button || event->button() != Qt::LeftButton) {
        View::mouseReleaseEvent(event);
        return;
    }
    button->setDown(false);
    // The click counts only if the release lands on the same caption and the icon is enabled.
    if (buttonOfCaptionAt(event->position().toPoint()) == button && button->isEnabled())
        button->click();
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
