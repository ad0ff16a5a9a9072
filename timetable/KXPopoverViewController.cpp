/*
 * Runs the week drop-down. A transparent full-size button closes the list when pressed, a
 * speech-bubble picture sits 65 points from the top, and the week table sits inside the bubble.
 * The controller is the table's data source and delegate: m_entries gives the rows and m_selected
 * picks the highlighted one. Choosing a row tells the delegate, closes the list and reloads it.
 * Each controller is added to a static list, and one Esc handler, installed once, closes the first
 * visible list in the key's window. close detaches the view and tells the delegate.
 */
#include "timetable/KXPopoverViewController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/FocusChain.h"
#include "platform/ui/kernel/KeyCommands.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/scrolling/TableView.h"
#include "timetable/KXPopoverTableViewCell.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
const QString kCellIdentifier = QStringLiteral("KXPopoverTableViewCell");
constexpr double kFrameWidth = 200;
constexpr double kFrameHeight = 256;

// Guarded pointers: a destroyed controller becomes null in the list, and closeOnEscape removes it.
QList<QPointer<KXPopoverViewController>>& openable()
{
    static QList<QPointer<KXPopoverViewController>> all;
    return all;
}

// Esc closes an open list and does nothing else: it lies over the screen, so
// it is asked before the screen's back item.
bool closeOnEscape(QWidget* window, QKeyEvent* event)
{
    // Only a bare Esc counts. The keypad modifier is allowed, and any other modifier lets the key
    // pass on.
    if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    openable().removeAll(nullptr);
    for (const QPointer<KXPopoverViewController>& popover : std::as_const(openable())) {
        // A list is closed only when its view is loaded, visible and in the window that got the
        // key. The first such list is closed and the key is used up.
        if (popover->isViewLoaded() && popover->view()->isVisible() && popover->view()->window() == window) {
            popover->close();
            return true;
        }
    }
    return false;
}
}

KXPopoverViewController::KXPopoverViewController(QObject* parent) : platform::ViewController(parent)
{
    static bool keysInstalled = false;
    // The static flag installs the handler once for all controllers.
    if (!keysInstalled) {
        keysInstalled = true;
        platform::KeyCommands::addHandler(platform::KeyCommands::Overlays, closeOnEscape);
    }
    // Nothing removes an entry from the list. It becomes null when the controller is destroyed.
    openable() << this;
}

platform::Button* KXPopoverViewController::background()
{
    if (!m_background) {
        m_background = new platform::Button(platform::Button::Custom);
        m_background->setBackgroundColor(Qt::transparent);
        m_background->setAccessibleName(QStringLiteral("关闭"));
        // Closes on the touch going down, as the layer outside the list does.
        QPointer<KXPopoverViewController> self(this);
        // The guard stops a press after the controller is gone from calling close.
        connect(m_background, &QAbstractButton::pressed, this, [self] {
            if (self)
                self->close();
        });
    }
    return m_background;
}

platform::ImageView* KXPopoverViewController::popoverviewBackground()
{
    if (!m_popoverviewBackground) {
        m_popoverviewBackground = new platform::ImageView(
            platform::Image::named(QStringLiteral("curriculum_pop_bg")).resizableWithCapInsets(QMarginsF(5, 30, 5, 30)));
        m_popoverviewBackground->setFrame(QRectF(0, 0, kFrameWidth, kFrameHeight));
    }
    return m_popoverviewBackground;
}

platform::TableView* KXPopoverViewController::tableView()
{
    if (!m_tableView) {
        m_tableView = new platform::TableView(platform::TableViewStyle::Plain);
        m_tableView->setBackgroundColor(Qt::transparent);
        m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
        // Rows are 38 high; the cell's background insets are taken from this height.
        m_tableView->setRowHeight(38);
        m_tableView->setAccessibleName(QStringLiteral("周次"));
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
        // With the table, not with the view: the week list can be reloaded
        // before the pop-over's view is loaded, and every row must be ours.
        m_tableView->registerCellClass(kCellIdentifier, [] {
            return new KXPopoverTableViewCell(platform::TableViewCellStyle::Default, kCellIdentifier);
        });
    }
    return m_tableView;
}

void KXPopoverViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::transparent);
    // Laid over the timetable: Tab goes round the weeks, not behind them.
    platform::FocusChain::setKeepsKeyboard(view());
    initialSubViews();
    tableView()->reloadData();
}

void KXPopoverViewController::initialSubViews()
{
    background()->setParent(view());
    popoverviewBackground()->setParent(view());
    tableView()->setParent(view());
    background()->show();
    popoverviewBackground()->show();
    tableView()->show();
}

void KXPopoverViewController::viewWillLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    background()->setFrame(bounds);
    popoverviewBackground()->setFrame(QRectF((bounds.width() - kFrameWidth) / 2, 65, kFrameWidth, kFrameHeight));
    // Example: bounds 320 wide put the bubble at (60, 65, 200, 256) and the table at (65, 79, 190,
    // 232). The table sits 5 in from each side of the bubble, 14 below its top and 10 above its
    // bottom.
    tableView()->setFrame(QRectF((bounds.width() - (kFrameWidth - 10)) / 2, 79, kFrameWidth - 10, kFrameHeight - 24));
}

void KXPopoverViewController::reloadData()
{
    tableView()->reloadData();
}

void KXPopoverViewController::locateToSelectedCell()
{
    // An index out of range, which includes any index when there are no entries, leaves the list
    // where it is.
    if (m_selected < 0 || m_selected >= m_entries.size())
        return;
    view();
    // view() loads the view and runs viewDidLoad. Laying out now gives the table a frame before it
    // is scrolled.
    layoutViewNow();
    tableView()->reloadData();
    // The selected week is scrolled to the middle of the table without animation.
    tableView()->scrollToRowAtIndexPath(platform::IndexPath(0, m_selected), platform::TableViewScrollPosition::Middle,
                                        false);
}

void KXPopoverViewController::close()
{
    if (isViewLoaded()) {
        // The list's keyboard goes with it, not on to the next control of the
        // screen below (a course slot that Space would then press).
        if (QWidget* focus = QApplication::focusWidget(); focus && view()->isAncestorOf(focus))
            focus->clearFocus();
        // Removing the parent takes the list off the screen without deleting it, so the owner can
        // add the view again.
        view()->setParent(nullptr);
    }
    // The delegate hears this on every close: from Esc, from the background press and after a
    // selection.
    if (m_delegate)
        m_delegate->popoverViewControllerHided(this);
}

int KXPopoverViewController::numberOfRowsInSection(platform::TableView*, int)
{
    return int(m_entries.size());
}

platform::TableViewCell* KXPopoverViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                        const platform::IndexPath& indexPath)
{
    auto* cell = static_cast<KXPopoverTableViewCell*>(tableView->dequeueReusableCell(kCellIdentifier, indexPath));
    // value() gives an empty string for a row past the end of m_entries.
    cell->textLabel()->setText(m_entries.value(indexPath.row));
    if (indexPath.row == m_selected) {
        cell->setBackgroundView(cell->selectedCellBackground());
        // Only the selected row is changed here. Other rows keep the plain look set by
        // prepareForReuse.
        cell->textLabel()->setTextColor(Qt::white);
    }
    return cell;
}

void KXPopoverViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                      const platform::IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    m_selected = indexPath.row;
    // cellForRowAtIndexPath gives a cell only while the row is on screen. The new background then
    // shows before the reload.
    if (auto* cell = static_cast<KXPopoverTableViewCell*>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->setBackgroundView(cell->selectedCellBackground());
    if (m_delegate)
        m_delegate->popoverViewControllerDidSelectRowAtIndexPath(this, indexPath);
    close();
    // The reload comes after the close, so the list shows the new selection the next time it
    // opens.
    reloadData();
}
