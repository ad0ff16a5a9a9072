/*
 * Edits a course remark on a grouped table with one row that holds a text view built on first use.
 * The save button clears focus and sends the course id and the text to the server, with a busy
 * overlay shown. When the server accepts, the text goes into the detail's row, the delegate hears
 * saveSuccess and the screen is popped. A delegate that is also a QObject is tracked with a
 * guarded pointer, so after it is destroyed delegate() gives null.
 */
#include "timetable/KXTextViewEditViewController.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"
#include "timetable/CurriculumCellLook.h"
#include "timetable/CurriculumDataManager.h"

#include <QApplication>
#include <QTextCursor>

namespace {

const QString kRowIdentifier = QStringLiteral("Cell0");

} // namespace

KXTextViewEditViewController::KXTextViewEditViewController(platform::TableViewStyle style, QObject* parent)
    : platform::TableViewController(style, parent)
{
}

KXTextViewEditViewController::~KXTextViewEditViewController()
{
    // Made on first access; only its row holds it.
    if (m_textView && !m_textView->parent())
        delete m_textView.data();
}

void KXTextViewEditViewController::setDelegate(KXTextViewEditViewControllerDelegate* delegate)
{
    m_delegate = delegate;
    // The delegate interface is not a QObject. The cast succeeds only when the concrete delegate
    // also derives from QObject.
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

KXTextViewEditViewControllerDelegate* KXTextViewEditViewController::delegate() const
{
    // A plain delegate is returned as it was set. A QObject delegate that has been destroyed gives
    // nullptr.
    return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
}

void KXTextViewEditViewController::setCell(platform::TableViewCell* cell)
{
    m_cell = cell;
}

platform::TableViewCell* KXTextViewEditViewController::cell() const
{
    // Only setCell writes m_cell, so the cast back is to the type that was stored. A destroyed row
    // gives null.
    return static_cast<platform::TableViewCell*>(m_cell.data());
}

platform::TextView* KXTextViewEditViewController::textView()
{
    if (!m_textView) {
        m_textView = new platform::TextView;
        m_textView->setObjectName(QStringLiteral("remarkTextView"));
        m_textView->setAccessibleName(QStringLiteral("备注"));
        m_textView->setEditable(true);
        // A remark is one paragraph: Tab goes on to the next control.
        m_textView->setTabChangesFocus(true);
        m_textView->setBackgroundColor(Qt::transparent);
        m_textView->setFont(platform::Font::systemFont(18));
    }
    return m_textView;
}

void KXTextViewEditViewController::viewDidLoad()
{
    setTitle(QStringLiteral("备注"));
    // The next screen's back button has an empty title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    QPointer<KXTextViewEditViewController> self(this);
    auto* save = new platform::BarButtonItem(QStringLiteral("保存"), [self] {
        // The guard stops a tap after the screen is destroyed from calling into it.
        if (self)
            self->saveBtnTouched();
    });
    save->setObjectName(QStringLiteral("saveRemark"));
    save->setTintColor(Qt::white);
    navigationItem()->setRightBarButtonItem(save);
    tableView()->registerCellClass(kRowIdentifier, [] {
        return new platform::TableViewCell(platform::TableViewCellStyle::Value1, kRowIdentifier);
    });
}

void KXTextViewEditViewController::viewWillLayoutSubviews()
{
    // 10 in from each side and 5 down. A width of 320 gives 300×140.
    textView()->setFrame(QRectF(10, 5, view()->width() - 20, 140));
}

void KXTextViewEditViewController::viewDidAppear(bool animated)
{
    platform::TableViewController::viewDidAppear(animated);
    // The screen is there to type the remark: the keys start in its text.
    platform::TextView* text = textView();
    // Focus is taken only when no widget has it and the text view is on screen, so focus already
    // held elsewhere is left alone.
    if (!QApplication::focusWidget() && text->isVisible()) {
        text->setFocus(Qt::OtherFocusReason);
        text->moveCursor(QTextCursor::End);   // typing goes on from what is there
    }
}

int KXTextViewEditViewController::numberOfRowsInSection(platform::TableView*, int)
{
    return 1;
}

platform::TableViewCell* KXTextViewEditViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                            const platform::IndexPath&)
{
    // There is one text view, and it is moved into whichever row is dequeued, so the single row
    // always holds it.
    platform::TableViewCell* row = tableView->dequeueReusableCell(kRowIdentifier);
    row->setSelectedBackgroundView(curriculum::selectedBackgroundView());
    row->setAccessoryType(platform::TableViewCellAccessory::None);
    textView()->setParent(row->contentView());
    // Same frame as in viewWillLayoutSubviews, so the text view is placed even before the first
    // layout.
    textView()->setFrame(QRectF(10, 5, view()->width() - 20, 140));
    textView()->show();
    return row;
}

double KXTextViewEditViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    // 140 for the text view plus 5 above and 5 below it.
    return 140 + 10;
}

double KXTextViewEditViewController::heightForHeaderInSection(platform::TableView*, int)
{
    return 18;
}

double KXTextViewEditViewController::heightForFooterInSection(platform::TableView*, int)
{
    return 18;
}

QWidget* KXTextViewEditViewController::viewForHeaderInSection(platform::TableView*, int)
{
    return curriculum::clearView();
}

QWidget* KXTextViewEditViewController::viewForFooterInSection(platform::TableView*, int)
{
    return curriculum::clearView();
}

void KXTextViewEditViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                           const platform::IndexPath& indexPath)
{
    // The row flashes its selected background and then clears, so the single row never stays
    // selected.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void KXTextViewEditViewController::saveBtnTouched()
{
    textView()->clearFocus();
    doApiAjaxKbglSetCourseRemark();
}

void KXTextViewEditViewController::doApiAjaxKbglSetCourseRemark()
{
    // A course without an id has no remark on the server to set.
    if (m_courseId.isEmpty())
        return;
    const QString text = textView()->text();
    // The user id is taken before the request, and the reply is checked against that user.
    const QString askedBy = CurriculumDataManager::currentUserId();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<KXTextViewEditViewController> self(this);
    KXAPIManager::apiAjaxKbglSetCourseRemarkWithFormEntry(
        {{QStringLiteral("Id"), m_courseId}, {QStringLiteral("Remark"), text}},
        [self, busy, text, askedBy](const platform::RequestError& error, const QVariant& reply, bool,
                                    const platform::RequestHandle&) {
            // The overlay is hidden for every reply, even when the reply is refused or the screen
            // is gone.
            busy.hide();
            // The answer goes to takeTimetableAnswer before self is checked, so it is handled even
            // after the screen is destroyed.
            if (!CurriculumDataManager::takeTimetableAnswer(error, reply, askedBy) || !self)
                return;
            // Shown only now: a refused remark must not look saved.
            if (platform::TableViewCell* row = self->cell()) {
                // This is the text captured when Save was pressed, not what the text view holds
                // when the reply arrives.
                row->detailTextLabel()->setText(text);
                row->layoutSubviews();
            }
            if (KXTextViewEditViewControllerDelegate* delegate = self->delegate())
                delegate->saveSuccess(text);
            if (platform::NavigationController* nav = self->navigationController())
                nav->popViewControllerAnimated(true);
        });
}
