/*
 * Declares the remark editor and the delegate it notifies once a remark is saved. The editor keeps
 * the course id, the detail row to update and a text view built on first use, and it is its own
 * table's only data source.
 */
#pragma once

#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QString>

namespace platform { class TableViewCell; class TextView; }

class KXTextViewEditViewControllerDelegate {
public:
    virtual ~KXTextViewEditViewControllerDelegate() = default;
    // Called once the server has accepted the remark, with the saved text. The default does
    // nothing.
    virtual void saveSuccess(const QString& text) { Q_UNUSED(text); }
};

// "备注": one field that saves a course's remark on the server. The detail's
// remark row shows the text once the server has taken it.
class KXTextViewEditViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit KXTextViewEditViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                          QObject* parent = nullptr);
    // Deletes the text view only if no row took it.
    ~KXTextViewEditViewController() override;

    // Built on first call; later calls give the same view until it is destroyed.
    platform::TextView* textView();
    // Not owned; a delegate that is a QObject is forgotten once destroyed.
    void setDelegate(KXTextViewEditViewControllerDelegate* delegate);
    KXTextViewEditViewControllerDelegate* delegate() const;
    // The detail's row whose value shows the remark.
    void setCell(platform::TableViewCell* cell);
    platform::TableViewCell* cell() const;
    // An empty id makes Save send nothing.
    QString courseId() const { return m_courseId; }
    void setCourseId(const QString& courseId) { m_courseId = courseId; }

    // Clears focus and then sends the remark.
    void saveBtnTouched();
    void doApiAjaxKbglSetCourseRemark();

    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    // Always 150, the text view's 140 plus 5 above and 5 below.
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<platform::TextView> m_textView;
    KXTextViewEditViewControllerDelegate* m_delegate = nullptr;
    // Set only when the delegate is a QObject; it goes null when that object is destroyed.
    QPointer<QObject> m_delegateObject;
    // Tells a destroyed QObject delegate apart from a delegate that was never a QObject.
    bool m_delegateIsObject = false;
    // Stored as a guarded widget pointer, so a destroyed row reads as null.
    QPointer<QWidget> m_cell;
    QString m_courseId;
};
