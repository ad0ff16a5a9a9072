/*
 * Declares the add-course controller. It is the data source and delegate of its own table and the
 * delegate of every card. Week, section and date are plain values that must be set before the view
 * loads, because viewDidLoad sends the request. The table and empty-state image are held through
 * QPointer, so the destructor can tell whether they still exist.
 */
#pragma once

#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"
#include "timetable/CurriculumAddTableViewCell.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

namespace platform { class ImageView; class TableView; }

// "添加课程": the courses offered for a free slot of the timetable, as
// cards; one is added for the week shown, and the screen returns to the
// timetable. The timetable hands over the slot it was opened for.
class CurriculumAddViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public CurriculumAddTableViewCellDelegate {
    Q_OBJECT
public:
    explicit CurriculumAddViewController(QObject* parent = nullptr);
    ~CurriculumAddViewController() override;

    // The week is not sent with the request. It goes to the detail screen and into the add form.
    int week() const { return m_week; }
    void setWeek(int week) { m_week = week; }
    // Sent with the date as the slot's "section".
    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    // "yyyy-MM-dd".
    QString date() const { return m_date; }
    // Empty by default, which means viewDidLoad makes no request.
    void setDate(const QString& date) { m_date = date; }

    // The offered courses of the last successful reply.
    QVariantList dataEntry() const { return m_dataEntry; }
    // Both are created on first call and have no parent until viewDidLoad.
    platform::TableView* tableView();
    platform::ImageView* tipsImageView();

    // Can be called again, and a successful reply replaces the list.
    void doApiAjaxKbglGetOtherCourse();
    void doApiAjaxKbglAddCourse(const QVariantMap& form);

    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    void cellActionBtnTouchedAtIndexPath(CurriculumAddTableViewCell* cell, const platform::IndexPath& indexPath,
                                         bool actionBtnForAdd) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    // Zero until the timetable sets them.
    int m_week = 0;
    int m_section = 0;
    QString m_date;
    QVariantList m_dataEntry;
    QPointer<platform::TableView> m_tableView;
    QPointer<platform::ImageView> m_tipsImageView;
};
