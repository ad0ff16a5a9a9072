/*
 * Builds a picker sheet at the bottom of its host: a white panel with a bar holding the title
 * between a cancel and a done button, above one scrolling list per column of texts. setColumns
 * rebuilds those lists and the tab order, and layoutSheet places everything on show and on every
 * host resize. Each list re-centres its current row whenever that row changes. The cancel and done
 * buttons, Return, Esc and a background tap all end in finish, which reads the chosen texts, hides
 * the sheet, calls the delegate only for done and removes the overlay; m_finished makes any later
 * call do nothing.
 */
#include "platform/ui/overlays/ActionSheetPicker.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/FocusRing.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/View.h"

#include <QKeyEvent>
#include <QListWidget>

namespace platform {

namespace {
// Sizes in pixels: the button bar, the wheel area under it and one row. The sheet is kBar + kWheel
// = 260 tall.
constexpr int kBar = 44;
constexpr int kWheel = 216;
constexpr int kRow = 36;
const QColor kBlue(0, 122, 255);

// A column of the wheel. Qt's list reports its current entry as focused
// whenever it changes, also while the list does not hold the keys (as the
// picker sets its values): a screen reader would hear "00 时" before the
// time shown. Here only a column that holds the keys reports it.
class PickerColumn : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Only a list that holds the keys runs QListWidget's own handling. Any other list runs only
    // the base item view's handling, so its row still changes.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        if (hasFocus())
            QListWidget::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
};
}

// Builds only the sheet, the title and the two buttons; columns come from setColumns and geometry
// from layoutSheet. OverlayView's constructor leaves the picker hidden until show.
ActionSheetPicker::ActionSheetPicker(const QString& title, QWidget* host) : OverlayView(host)
{
    setObjectName(QStringLiteral("ActionSheetPicker"));
    setDimColor(QColor(0, 0, 0, 100));
    m_sheet = new View(this);
    // The cast is needed because m_sheet is declared as a plain QWidget.
    static_cast<View*>(m_sheet)->setBackgroundColor(Qt::white);
    m_title = new Label(title, m_sheet);
    m_title->setFont(Font::systemFont(15));
    m_title->setTextColor(QColor(0x33, 0x33, 0x33));
    m_title->setTextAlignment(Qt::AlignCenter);
    // StrongFocus lets Tab reach each button, and the accessible name repeats the visible title.
    auto makeButton = [this](const QString& text) {
        auto* b = new Button(Button::Custom, m_sheet);
        b->setTitle(text);
        b->setAccessibleName(text);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setTitleColor(kBlue);
        b->setTitleFont(Font::systemFont(16));
        return b;
    };
    m_cancel = makeButton(QStringLiteral("取消"));
    m_done = makeButton(QStringLiteral("确定"));
    m_cancel->addTarget([this] { cancel(); });
    m_done->addTarget([this] { done(); });
    // A tap on the dimmed area acts like the cancel button.
    connect(this, &OverlayView::backgroundTapped, this, [this] { cancel(); });
}

// A QPointer tracks a delegate that is a QObject. After that object is destroyed,
// m_delegateIsObject stays true while the pointer becomes null, so finish skips the call.
void ActionSheetPicker::setDelegate(ActionSheetPickerDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void ActionSheetPicker::setColumns(const QList<QStringList>& columns)
{
    // Deleting the old lists also deletes their items, rings and connections. Calling this again
    // replaces the columns instead of adding to them.
    qDeleteAll(m_columns);
    m_columns.clear();
    for (const QStringList& entries : columns) {
        auto* column = new PickerColumn(m_sheet);
        // The list is appended only at the end of the loop, so m_columns.size() is this column's
        // 0-based index; the first column is "pickerColumn0".
        column->setObjectName(QStringLiteral("pickerColumn%1").arg(m_columns.size()));
        // The default name is the title plus the 1-based column number, so the second column gets
        // 2. setColumnNames can replace it.
        column->setAccessibleName(QStringLiteral("%1 第%2列").arg(m_title->text()).arg(m_columns.size() + 1));
        column->setFrameShape(QFrame::NoFrame);
        column->setFocusPolicy(Qt::StrongFocus);
        column->setSelectionMode(QAbstractItemView::SingleSelection);
        column->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->setFont(Font::systemFont(18));
        column->setStyleSheet(QStringLiteral("QListWidget { background: white; outline: 0; }"
                                             "QListWidget::item { color: #8f8f8f; }"
                                             "QListWidget::item:selected { color: black; background: #e8f7fd; }"));
        for (const QString& text : entries) {
            auto* item = new QListWidgetItem(text, column);
            item->setTextAlignment(Qt::AlignCenter);
            // Rows are kRow (36) pixels high, so the 216-pixel wheel shows six rows.
            item->setSizeHint(QSize(0, kRow));
        }
        // An empty column has no current row, and selectedTitles gives an empty string for it.
        if (column->count() > 0)
            column->setCurrentRow(0);
        // Every change of row re-centres it, whether it comes from the keys, the wheel, a screen
        // reader or setSelectedTitles.
        connect(column, &QListWidget::currentRowChanged, this, [this, column] { centreSelection(column); });
        // A screen reader chooses an entry by selecting it (not by moving
        // the current row, which the keys and the wheel move): the choice
        // becomes the column's current entry.
        connect(column, &QListWidget::itemSelectionChanged, this, [column] {
            const QList<QListWidgetItem*> chosen = column->selectedItems();
            // Needs exactly one chosen item that differs from the current one. setCurrentItem
            // selects it again and fires this signal once more, but the check then fails, so the
            // loop ends.
            if (chosen.size() == 1 && chosen.first() != column->currentItem())
                column->setCurrentItem(chosen.first());
        });
        // The app's ring, not a style's border: it shows only while the
        // keyboard is in use, never after a click.
        auto* ring = new FocusRing(column);
        ring->setObjectName(QStringLiteral("pickerColumnRing"));
        // Focus changes and keys on the list come to eventFilter below.
        column->installEventFilter(this);
        m_columns.append(column);
    }
    // Tab order: the columns left to right, then the buttons.
    QWidget* previous = m_cancel;
    // The chain runs cancel, column 0, …, last column, then done. With no columns, cancel leads
    // straight to done.
    for (QListWidget* column : m_columns) {
        setTabOrder(previous, column);
        previous = column;
    }
    setTabOrder(previous, m_done);
    // Laying out here gives new lists their geometry even when the picker is already shown.
    layoutSheet();
}

void ActionSheetPicker::setColumnNames(const QStringList& names)
{
    // Stops at the shorter list: extra names or unnamed columns are left as they are.
    for (int i = 0; i < m_columns.size() && i < names.size(); ++i)
        m_columns[i]->setAccessibleName(names.at(i));
}

void ActionSheetPicker::setSelectedTitles(const QStringList& titles)
{
    for (int i = 0; i < m_columns.size() && i < titles.size(); ++i) {
        // Exact match only. With duplicate texts the first one wins, and a text the column lacks
        // leaves its current row unchanged.
        const QList<QListWidgetItem*> found = m_columns[i]->findItems(titles.at(i), Qt::MatchExactly);
        if (!found.isEmpty())
            m_columns[i]->setCurrentItem(found.first());
    }
}

QStringList ActionSheetPicker::selectedTitles() const
{
    QStringList titles;
    for (QListWidget* column : m_columns)
        titles.append(column->currentItem() ? column->currentItem()->text() : QString());
    return titles;
}

void ActionSheetPicker::show()
{
    // Lays out from the overlay's present size before it is shown and raised.
    layoutSheet();
    present();
    // The first column takes the keys so the arrows work at once. With no columns the done button
    // takes them.
    if (!m_columns.isEmpty())
        m_columns.first()->setFocus(Qt::OtherFocusReason);
    else
        m_done->setFocus(Qt::OtherFocusReason);
}

void ActionSheetPicker::layoutSheet()
{
    const int height = kBar + kWheel;
    // The sheet is pinned to the bottom edge and spans the full width.
    m_sheet->setGeometry(0, this->height() - height, width(), height);
    m_cancel->setGeometry(0, 0, 64, kBar);
    m_done->setGeometry(width() - 64, 0, 64, kBar);
    // The buttons are 64 wide at each end, and the title fills the width − 128 between them.
    m_title->setGeometry(64, 0, width() - 128, kBar);
    if (m_columns.isEmpty())
        return;
    const double columnWidth = double(width()) / m_columns.size();
    for (int i = 0; i < m_columns.size(); ++i) {
        // Edges are rounded rather than widths, so the columns tile without gaps. For example,
        // width 320 and three columns give edges 0, 107, 213 and 320, so widths 107, 106 and 107.
        const int left = qRound(i * columnWidth);
        const int right = qRound((i + 1) * columnWidth);
        m_columns[i]->setGeometry(left, kBar, right - left, kWheel);
        if (auto* ring = m_columns[i]->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly))
            ring->setGeometry(m_columns[i]->rect());
        // The geometry has just changed, so the current row is scrolled back to the middle.
        centreSelection(m_columns[i]);
    }
}

void ActionSheetPicker::centreSelection(QListWidget* column)
{
    // A column without a current item stays where it is.
    if (QListWidgetItem* item = column->currentItem())
        column->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

bool ActionSheetPicker::eventFilter(QObject* watched, QEvent* event)
{
    // qobject_cast yields null for anything that is not a list, and m_columns never holds null.
    // Only the picker's own columns pass this check.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        && m_columns.contains(qobject_cast<QListWidget*>(watched))) {
        auto* column = static_cast<QListWidget*>(watched);
        if (auto* ring = column->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly)) {
            ring->setVisible(event->type() == QEvent::FocusIn);
            // The ring is raised so it paints above the list's contents.
            ring->raise();
        }
    }
    if (event->type() == QEvent::KeyPress && m_columns.contains(qobject_cast<QListWidget*>(watched))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Esc are consumed so the list does not also act on them. Return confirms the
        // current rows and Esc closes without a call.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            done();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
    }
    return OverlayView::eventFilter(watched, event);
}

bool ActionSheetPicker::keyCommand(QKeyEvent* event)
{
    // Esc closes the picker only: asked before the screens are, so the
    // screen behind does not take it as "back" and leave the picker up.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // The picker closes and the key is consumed, so the screens' handlers never see it.
        cancel();
        return true;
    }
    return false;
}

void ActionSheetPicker::keyPressEvent(QKeyEvent* event)
{
    // This handler receives keys that reach the overlay itself or a button that does not use them.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // On a focused button, Return presses that button.
        if (auto* b = qobject_cast<Button*>(focusWidget()); b == m_cancel) {
            cancel();
            return;
        }
        done();
        return;
    }
    OverlayView::keyPressEvent(event);
}

void ActionSheetPicker::done()
{
    finish(true);
}

void ActionSheetPicker::cancel()
{
    finish(false);
}

void ActionSheetPicker::finish(bool chosen)
{
    // Several paths can end here, for example a tap after Return; only the first one counts.
    if (m_finished)
        return;
    m_finished = true;
    // The texts are read before the sheet is hidden and removed.
    const QStringList titles = selectedTitles();
    hide();
    // A QObject delegate that has been destroyed yields null here. A delegate that is not a
    // QObject is used as given.
    ActionSheetPickerDelegate* delegate = m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
    if (chosen && delegate)
        delegate->actionSheetPickerViewDidSelectTitles(this, titles);
    // The delegate has returned by now; removeFromHost deletes the picker later.
    removeFromHost();
}

} // namespace platform
