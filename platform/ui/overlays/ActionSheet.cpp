#include "platform/ui/overlays/ActionSheet.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/View.h"

namespace platform {

namespace {
const int kRow = 50;
const int kGap = 8;
}

ActionSheet::ActionSheet(const QString& title, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles,
                         Completion completion, QWidget* host)
    : OverlayView(host), m_completion(std::move(completion))
{
    setObjectName("ActionSheet");
    setDimColor(QColor(0, 0, 0, 100));
    m_sheet = new View(this);
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_titles << destructiveButtonTitle;
    }
    m_titles << otherButtonTitles;
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_titles.size());
        m_titles << cancelButtonTitle;
    }
    m_title = new Label(title, m_sheet);
    m_title->setFont(Font::systemFont(13));
    m_title->setTextColor(QColor(0x8f, 0x8f, 0x8f));
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_title->setBackgroundColor(Qt::white);
    m_title->setVisible(!title.isEmpty());
    for (int i = 0; i < m_titles.size(); ++i) {
        auto* b = new Button(Button::Custom, m_sheet);
        b->setTitle(m_titles[i]);
        b->setTitleColor(i == m_destructiveIndex ? QColor(0xff, 0x3b, 0x30) : QColor(0, 122, 255));
        b->setTitleFont(i == m_cancelIndex ? Font::boldSystemFont(18) : Font::systemFont(18));
        b->setBackgroundColor(Qt::white);
        Layer::setBorder(b, QColor(0, 0, 0, 30), 0.5);
        b->addTarget([this, i] { dismissWithClickedButtonIndex(i); });
        m_buttons << b;
    }
    connect(this, &OverlayView::backgroundTapped, this, [this] {
        if (m_cancelIndex >= 0)
            dismissWithClickedButtonIndex(m_cancelIndex);
    });
}

ActionSheet* ActionSheet::showWithTitle(const QString& title, const QString& cancelButtonTitle,
                                        const QString& destructiveButtonTitle,
                                        const QStringList& otherButtonTitles, Completion completion)
{
    auto* s = new ActionSheet(title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles,
                              std::move(completion));
    s->show();
    return s;
}

void ActionSheet::show()
{
    layoutSheet();
    present();
    // The keyboard starts on the first item: arrows move, Return chooses.
    for (Button* b : m_buttons) {
        if (b->isVisible() && b->isEnabled()) {
            b->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void ActionSheet::layoutSheet()
{
    int y = 0;
    // The sheet is not shown yet while it is first laid out.
    if (!m_title->isHidden()) {
        m_title->setGeometry(0, 0, width(), 44);
        y = 44;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == m_cancelIndex)
            y += kGap;
        m_buttons[i]->setGeometry(0, y, width(), kRow);
        y += kRow;
    }
    m_sheet->setGeometry(0, height() - y, width(), y);
}

// The arrow keys move among the items and Return chooses; Esc cancels.
bool ActionSheet::keyCommand(QKeyEvent* event)
{
    return buttonKeys(event, m_buttons, -1, m_cancelIndex);
}

void ActionSheet::dismissWithClickedButtonIndex(int index)
{
    if (m_done)
        return;
    m_done = true;
    hide();
    auto completion = std::move(m_completion);
    if (completion)
        completion(this, index);
    removeFromHost();
}

} // namespace platform
