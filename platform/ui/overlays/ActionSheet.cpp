/*
 * Builds the sheet once in the constructor: titles are stored in shown order, and if they would
 * not fit the host, every item but cancel becomes a row of a TableView whose data source and
 * delegate are this sheet. show lays the sheet out, presents it and puts the keyboard on the first
 * item; layoutSheet runs again when the host resizes. Every way of choosing, whether button, row,
 * key or background tap, ends in dismissWithClickedButtonIndex, which runs the completion once and
 * then removes the sheet.
 */
#include "platform/ui/overlays/ActionSheet.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/scrolling/TableView.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace platform {

namespace {
const int kRow = 50;
const int kGap = 8;
// What a scrolling sheet leaves of the window above it.
const int kTopMargin = 64;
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
        // The destructive title always takes index 0 and the cancel title the last index, so
        // indices match the order on screen.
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
    // A sheet taller than the window would put items out of reach; then the
    // items scroll, and only the rows on screen are ever made.
    const int items = int(m_titles.size()) - (m_cancelIndex >= 0 ? 1 : 0);
    // A host without a height yet falls back to the window's default height.
    const int room = parentWidget() && parentWidget()->height() > 0 ? parentWidget()->height()
                                                                    : Window::defaultSize().height();
    // Title 44, each item 50 and a gap of 8: a title with three items and cancel needs 44 + 200 +
    // 8 = 252, so a 300-point window, 236 after the top margin, makes the items scroll.
    const int needed = (title.isEmpty() ? 0 : 44) + int(m_titles.size()) * kRow + kGap;
    if (needed > room - kTopMargin && items > 0) {
        m_list = new TableView(TableViewStyle::Plain, m_sheet);
        m_list->setObjectName(QStringLiteral("ActionSheetItems"));
        m_list->setAccessibleName(title.isEmpty() ? QStringLiteral("选项") : title);
        m_list->setBackgroundColor(Qt::white);
        m_list->setSeparatorColor(QColor(0, 0, 0, 30));
        m_list->setSeparatorInset(QMarginsF());
        m_list->setFocusPolicy(Qt::StrongFocus);
        m_list->setDataSource(this);
        m_list->setDelegate(this);
    }
    for (int i = 0; i < m_titles.size(); ++i)
        m_buttons << (m_list && i != m_cancelIndex ? nullptr : makeButton(i));
    connect(this, &OverlayView::backgroundTapped, this, [this] {
        // Without a cancel button a background tap does nothing.
        if (m_cancelIndex >= 0)
            dismissWithClickedButtonIndex(m_cancelIndex);
    });
}

Button* ActionSheet::makeButton(int i)
{
    auto* b = new Button(Button::Custom, m_sheet);
    b->setTitle(m_titles[i]);
    b->setTitleColor(i == m_destructiveIndex ? QColor(0xff, 0x3b, 0x30) : QColor(0, 122, 255));
    b->setTitleFont(i == m_cancelIndex ? Font::boldSystemFont(18) : Font::systemFont(18));
    b->setBackgroundColor(Qt::white);
    Layer::setBorder(b, QColor(0, 0, 0, 30), 0.5);
    b->addTarget([this, i] { dismissWithClickedButtonIndex(i); });
    return b;
}

int ActionSheet::numberOfRowsInSection(TableView*, int)
{
    return int(m_titles.size()) - (m_cancelIndex >= 0 ? 1 : 0);
}

TableViewCell* ActionSheet::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    static const QString kItem = QStringLiteral("ActionSheetItem");
    TableViewCell* cell = tableView->dequeueReusableCell(kItem);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, kItem);
        cell->textLabel()->setFont(Font::systemFont(18));
        cell->textLabel()->setTextAlignment(Qt::AlignHCenter);
    }
    // The rows come before the cancel item, which stays a button.
    const int index = indexPath.row;
    // Row numbers equal button indices because cancel, the only title not listed, is last.
    cell->textLabel()->setText(m_titles.value(index));
    cell->textLabel()->setTextColor(index == m_destructiveIndex ? QColor(0xff, 0x3b, 0x30) : QColor(0, 122, 255));
    cell->setAccessibleName(m_titles.value(index));
    return cell;
}

double ActionSheet::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRow;
}

void ActionSheet::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // The row number is the button index, so rows report like buttons.
    dismissWithClickedButtonIndex(indexPath.row);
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
    if (m_list) {
        // The list takes focus and its keyboard row starts on the first item.
        m_list->setFocus(Qt::TabFocusReason);
        m_list->setKeyboardRow(IndexPath(0, 0));
        return;
    }
    // Without a list every slot holds a button; the first visible, enabled one takes focus.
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
    if (m_list) {
        // The rows take the window's height but a margin, title and cancel.
        const int cancel = m_cancelIndex >= 0 ? kGap + kRow : 0;
        // Never less than one row. A 600-point host with title and cancel gives 600-64-44-58 =
        // 434; y then reaches 44+434+58 = 536, so the sheet's top sits at 64.
        const int rows = std::max(kRow, height() - kTopMargin - y - cancel);
        m_list->setGeometry(0, y, width(), rows);
        y += rows;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i])
            continue;
        // The gap separates cancel from the items above it.
        if (i == m_cancelIndex)
            y += kGap;
        m_buttons[i]->setGeometry(0, y, width(), kRow);
        y += kRow;
    }
    // The sheet is anchored to the bottom, as tall as everything stacked in it.
    m_sheet->setGeometry(0, height() - y, width(), y);
}

// The arrow keys move among the items and Return chooses; Esc cancels.
// In a list of rows the list's own keys move and choose.
bool ActionSheet::keyCommand(QKeyEvent* event)
{
    if (m_list && event->key() != Qt::Key_Escape) {
        QWidget* focus = QApplication::focusWidget();
        // While the list or a child of it has focus, its own keys are left to it.
        if (focus == m_list || m_list->isAncestorOf(focus))
            return false;
        // Up or Down from elsewhere moves focus into the list and replays the same key there.
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            m_list->setFocus(Qt::TabFocusReason);
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    QList<Button*> buttons;
    for (Button* b : m_buttons)
        buttons << b;
    return buttonKeys(event, buttons, -1, m_cancelIndex);
}

void ActionSheet::dismissWithClickedButtonIndex(int index)
{
    // After the first choice, later clicks, rows or background taps do nothing.
    if (m_done)
        return;
    m_done = true;
    hide();
    // The completion is moved out first so it cannot run again even if it calls back in; removal
    // comes after it so the sheet still exists during the call.
    auto completion = std::move(m_completion);
    if (completion)
        completion(this, index);
    removeFromHost();
}

} // namespace platform
