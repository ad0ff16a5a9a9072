#pragma once

#include "platform/ui/scrolling/TableViewController.h"
#include "timetable/KXTextViewEditViewController.h"

#include <QPointer>
#include <QVariantMap>

namespace platform { class Button; class View; }

// "课程详情": one course as a grouped list (name, classroom, teacher,
// sections, weeks, remark). From the grid a course of "Type" 2 can be
// removed (forDelete); from the add screen (forAdd) there is no remark row
// and "加入课程" adds the course for the grid's week.
class CurriculumDetailViewController : public platform::TableViewController,
                                       public KXTextViewEditViewControllerDelegate {
    Q_OBJECT
public:
    explicit CurriculumDetailViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                            QObject* parent = nullptr);
    ~CurriculumDetailViewController() override;

    int week() const { return m_week; }
    void setWeek(int week) { m_week = week; }
    QVariantMap dataInfo() const { return m_dataInfo; }
    void setDataInfo(const QVariantMap& dataInfo) { m_dataInfo = dataInfo; }
    // The course may be removed (a course the student added).
    bool forDelete() const { return m_forDelete; }
    void setForDelete(bool forDelete) { m_forDelete = forDelete; }
    // The course is offered for adding.
    bool forAdd() const { return m_forAdd; }
    void setForAdd(bool forAdd) { m_forAdd = forAdd; }

    platform::Button* subBtn();
    platform::View* footerView();

    // "(单)" for odd weeks only, "(双)" for even weeks only, else "".
    static QString isOddOrEvenWeek(bool isOddWeek, bool isEvenWeek);
    // The course record as AddCourse takes it: the parity as "true"/"false"
    // texts and "Week" the chosen week; every other field as received.
    static QVariantMap addCourseForm(const QVariantMap& course, int week);

    // AddCourse from a screen of the add path: its busy overlay, the answer,
    // and on success back to the timetable.
    static void addCourseFrom(platform::ViewController* screen, const QVariantMap& form);

    void subBtnTouched();
    void doApiAjaxKbglAddCourse(const QVariantMap& form);
    void doApiAjaxKbglRemoveCourseWithId(const QVariant& courseId);
    void saveSuccess(const QString& text) override;

    int numberOfSectionsInTableView(platform::TableView* tableView) override;
    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    QString courseName() const;

    int m_week = 0;
    QVariantMap m_dataInfo;
    bool m_forDelete = false;
    bool m_forAdd = false;
    QPointer<platform::Button> m_subBtn;
    QPointer<platform::View> m_footerView;
};
