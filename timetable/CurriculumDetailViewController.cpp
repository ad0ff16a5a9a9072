/*
 * The detail screen of one timetable course, drawn as a table of name, room, teacher, sections,
 * weeks and, outside add mode, a remark row. In add mode (m_forAdd) a lazily built footer holds a
 * button that sends the course with m_week as an add form. In delete mode (m_forDelete) a second
 * section's single row removes the course. Both requests end in
 * CurriculumDataManager::takeTimetableAnswer with the student who asked, and leave the screen only
 * on success. The remark row pushes an editor whose saveSuccess writes the new text back into
 * m_dataInfo.
 */
#include "timetable/CurriculumDetailViewController.h"

#include "core/BtnTableViewCell.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"
#include "timetable/CurriculumCellLook.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumViewController.h"
#include "timetable/KXNIQvTextViewCell.h"

namespace {

// Reuse identifiers; viewDidLoad registers each with a factory for its cell class, so every
// dequeue below finds a cell.
const QString kRowIdentifier = QStringLiteral("Cell0");
const QString kBtnIdentifier = QStringLiteral("BtnTableViewCell");
const QString kNameIdentifier = QStringLiteral("KXNIQvTextViewCell");
// The remark is the sixth row of section 0, which exists only when not adding (six rows instead of
// five).
constexpr int kRemarkRow = 5;

QString text(const QVariant& value)
{
    return platform::availableStringValue(value);
}

} // namespace

CurriculumDetailViewController::CurriculumDetailViewController(platform::TableViewStyle style, QObject* parent)
    : platform::TableViewController(style, parent)
{
}

CurriculumDetailViewController::~CurriculumDetailViewController()
{
    // Made on first access; only the list's footer holds them.
    if (m_footerView && !m_footerView->parent())
        delete m_footerView.data();
    if (m_subBtn && !m_subBtn->parent())
        delete m_subBtn.data();
}

// Only odd weeks gives "(单)", only even weeks gives "(双)"; both or neither gives an empty string,
// so the week row then reads e.g. "1-16周" with no suffix.
QString CurriculumDetailViewController::isOddOrEvenWeek(bool isOddWeek, bool isEvenWeek)
{
    if (isOddWeek && !isEvenWeek)
        return QStringLiteral("(单)");
    if (isEvenWeek && !isOddWeek)
        return QStringLiteral("(双)");
    return QString();
}

// A copy of the course in which both week flags become the strings "true" or "false" (a true
// IsOddWeek gives "true") and Week is set to `week`; other keys pass unchanged.
QVariantMap CurriculumDetailViewController::addCourseForm(const QVariantMap& course, int week)
{
    QVariantMap form = course;
    for (const QString& key : {QStringLiteral("IsOddWeek"), QStringLiteral("IsEvenWeek")})
        form.insert(key, platform::boolValue(course.value(key)) ? QStringLiteral("true") : QStringLiteral("false"));
    form.insert(QStringLiteral("Week"), week);
    return form;
}

void CurriculumDetailViewController::viewDidLoad()
{
    setTitle(QStringLiteral("课程详情"));
    platform::TableView* table = tableView();
    table->registerCellClass(kBtnIdentifier, [] {
        return new BtnTableViewCell(platform::TableViewCellStyle::Default, kBtnIdentifier);
    });
    table->registerCellClass(kNameIdentifier, [] {
        return new KXNIQvTextViewCell(platform::TableViewCellStyle::Default, kNameIdentifier);
    });
    table->registerCellClass(kRowIdentifier, [] {
        return new platform::TableViewCell(platform::TableViewCellStyle::Value1, kRowIdentifier);
    });
    // Screens pushed from here, such as the remark editor, get a back button with no title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    // Only the add screen shows the footer with its button.
    if (m_forAdd)
        table->setTableFooterView(footerView());
}

void CurriculumDetailViewController::viewWillLayoutSubviews()
{
    // The footer exists only after footerView() has run, so the detail screen without add mode
    // lays out nothing here.
    if (!m_footerView)
        return;
    m_footerView->resize(view()->width(), 100);
    // Keeps the button 10 on each side: a view 375 wide gives a button 355 wide at x 10, y 20, 45
    // high.
    const double width = view()->width() - 20;
    subBtn()->setFrame(QRectF((view()->width() - width) / 2, 20, width, 45));
}

platform::View* CurriculumDetailViewController::footerView()
{
    if (!m_footerView) {
        m_footerView = new platform::View;
        m_footerView->setBackgroundColor(Qt::transparent);
        // Before the view is loaded its width is unknown, so 375 stands in until
        // viewWillLayoutSubviews resizes the footer.
        m_footerView->resize(isViewLoaded() ? view()->width() : 375, 100);
        // Reparenting hands the button to the footer, which is why the destructor deletes it only
        // while it has no parent.
        subBtn()->setParent(m_footerView);
        subBtn()->show();
    }
    return m_footerView;
}

platform::Button* CurriculumDetailViewController::subBtn()
{
    if (!m_subBtn) {
        m_subBtn = new platform::Button(platform::Button::System);
        m_subBtn->setObjectName(QStringLiteral("subBtn"));
        m_subBtn->setTitle(QStringLiteral("加入课程"));
        m_subBtn->setAccessibleName(QStringLiteral("加入课程"));
        // Reached by Tab and pressed by Space, as every button of the app should be.
        m_subBtn->setFocusPolicy(Qt::StrongFocus);
        m_subBtn->setTitleColor(Qt::white);
        m_subBtn->setTitleFont(platform::Font::systemFont(18));
        const QMarginsF caps(20, 20, 20, 20);
        m_subBtn->setBackgroundImage(
            platform::Image::named(QStringLiteral("an_view")).resizableWithCapInsets(caps), platform::Button::Normal);
        m_subBtn->setBackgroundImage(
            platform::Image::named(QStringLiteral("an")).resizableWithCapInsets(caps), platform::Button::Disabled);
        // The guard makes a press after the screen is gone do nothing.
        QPointer<CurriculumDetailViewController> self(this);
        m_subBtn->addTarget([self] {
            if (self)
                self->subBtnTouched();
        });
    }
    return m_subBtn;
}

QString CurriculumDetailViewController::courseName() const
{
    return text(m_dataInfo.value(QStringLiteral("Course")));
}

int CurriculumDetailViewController::numberOfSectionsInTableView(platform::TableView*)
{
    // The delete row is a section of its own, added only in delete mode.
    return m_forDelete ? 2 : 1;
}

int CurriculumDetailViewController::numberOfRowsInSection(platform::TableView*, int section)
{
    // Section 1 holds only the delete row.
    if (section == 1)
        return 1;
    return m_forAdd ? 5 : 6;
}

platform::TableViewCell* CurriculumDetailViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                              const platform::IndexPath& indexPath)
{
    if (indexPath.section == 1) {
        platform::TableViewCell* cell = tableView->dequeueReusableCell(kBtnIdentifier);
        cell->textLabel()->setText(QStringLiteral("删除"));
        cell->textLabel()->setTextColor(Qt::red);
        cell->setAccessibleName(QStringLiteral("删除"));
        return cell;
    }
    // Row 0 is the course name, in a cell that draws wrapping text and cannot be selected.
    if (indexPath.row == 0) {
        auto* cell = static_cast<KXNIQvTextViewCell*>(tableView->dequeueReusableCell(kNameIdentifier));
        cell->textLabel()->setText(QStringLiteral("课程名称"));
        cell->setText(courseName());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        // The name is drawn text, which the row's labels do not carry.
        cell->setAccessibleName(QStringLiteral("课程名称, %1").arg(courseName()));
        return cell;
    }
    platform::TableViewCell* cell = tableView->dequeueReusableCell(kRowIdentifier);
    cell->setSelectedBackgroundView(curriculum::selectedBackgroundView());
    // Reset on every use, because a reused cell may still carry the remark row's disclosure
    // indicator and selection style.
    cell->setAccessoryType(platform::TableViewCellAccessory::None);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QString title, value;
    switch (indexPath.row) {
    case 1:
        title = QStringLiteral("教室");
        value = text(m_dataInfo.value(QStringLiteral("Room")));
        break;
    case 2:
        title = QStringLiteral("老师");
        value = text(m_dataInfo.value(QStringLiteral("Teacher")));
        break;
    case 3:
        title = QStringLiteral("节数");
        // Reads e.g. "第1-2节" from the begin and end sections as CurriculumViewController formats
        // them.
        value = QStringLiteral("第%1-%2节").arg(
            CurriculumViewController::sectionNumberText(m_dataInfo.value(QStringLiteral("BeginSection"))),
            CurriculumViewController::sectionNumberText(m_dataInfo.value(QStringLiteral("EndSection"))));
        break;
    case 4:
        title = QStringLiteral("周数");
        // Reads e.g. "1-16周(单)": begin and end week, then the odd or even mark.
        value = QStringLiteral("%1-%2周%3")
                    .arg(CurriculumViewController::weekNumberText(m_dataInfo.value(QStringLiteral("BeginWeek"))),
                         CurriculumViewController::weekNumberText(m_dataInfo.value(QStringLiteral("EndWeek"))),
                         isOddOrEvenWeek(platform::boolValue(m_dataInfo.value(QStringLiteral("IsOddWeek"))),
                                         platform::boolValue(m_dataInfo.value(QStringLiteral("IsEvenWeek")))));
        break;
    // Only row 5, the remark, reaches here, and it alone is selectable.
    default:
        title = QStringLiteral("备注");
        value = text(m_dataInfo.value(QStringLiteral("Remark")));
        cell->setAccessoryType(platform::TableViewCellAccessory::DisclosureIndicator);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Default);
        break;
    }
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(value);
    // Read as its labels, the title and then the value (which the remark's
    // editor changes in place).
    cell->setAccessibleName(QString());
    return cell;
}

double CurriculumDetailViewController::heightForRowAtIndexPath(platform::TableView* tableView,
                                                              const platform::IndexPath& indexPath)
{
    // The name row grows with its text; every other row is 50 high.
    if (indexPath.section == 0 && indexPath.row == 0)
        return KXNIQvTextViewCell::heightForText(courseName(), indexPath, tableView);
    return 50;
}

double CurriculumDetailViewController::heightForHeaderInSection(platform::TableView*, int)
{
    return 18;
}

double CurriculumDetailViewController::heightForFooterInSection(platform::TableView* tableView, int section)
{
    // The last section gets an 18 footer and any earlier one 5, so with the delete section the
    // course rows end in 5 and the delete row in 18.
    return section == numberOfSectionsInTableView(tableView) - 1 ? 18 : 5;
}

QWidget* CurriculumDetailViewController::viewForHeaderInSection(platform::TableView*, int)
{
    return curriculum::clearView();
}

QWidget* CurriculumDetailViewController::viewForFooterInSection(platform::TableView*, int)
{
    return curriculum::clearView();
}

void CurriculumDetailViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                             const platform::IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 1) {
        // No confirmation: a removed course can be added again.
        doApiAjaxKbglRemoveCourseWithId(m_dataInfo.value(QStringLiteral("Id")));
        return;
    }
    // In add mode the course is not yet saved, and no remark row exists to edit.
    if (indexPath.row != kRemarkRow || m_forAdd)
        return;
    // May give null when the row is not on screen; the editor then starts empty.
    platform::TableViewCell* row = tableView->cellForRowAtIndexPath(indexPath);
    auto* editor = new KXTextViewEditViewController(platform::TableViewStyle::Grouped);
    editor->setDelegate(this);
    editor->setCell(row);
    editor->setCourseId(text(m_dataInfo.value(QStringLiteral("Id"))));
    editor->textView()->setText(row ? row->detailTextLabel()->text() : QString());
    // Without a navigation stack nothing would own the editor, so it is freed.
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(editor, true);
    else
        delete editor;
}

void CurriculumDetailViewController::saveSuccess(const QString& remark)
{
    // Kept with the course, so that a rebuilt row shows it too.
    m_dataInfo.insert(QStringLiteral("Remark"), remark);
}

void CurriculumDetailViewController::doApiAjaxKbglRemoveCourseWithId(const QVariant& courseId)
{
    // Taken before the request so that the answer replaces the timetable only while this same
    // student is still logged in.
    const QString askedBy = CurriculumDataManager::currentUserId();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<CurriculumDetailViewController> self(this);
    KXAPIManager::apiAjaxKbglRemoveCourseWithId(
        courseId, [self, busy, askedBy](const platform::RequestError& error, const QVariant& reply, bool,
                                        const platform::RequestHandle&) {
            // Hidden on every answer, before the screen check, since the handle is held by value.
            busy.hide();
            // takeTimetableAnswer shows the toast either way; the screen leaves only on success
            // and only while it still exists.
            if (!CurriculumDataManager::takeTimetableAnswer(error, reply, askedBy) || !self)
                return;
            if (platform::NavigationController* nav = self->navigationController())
                nav->popViewControllerAnimated(true);
        });
}

void CurriculumDetailViewController::subBtnTouched()
{
    // Sends the course shown here, for the week this screen was opened with.
    doApiAjaxKbglAddCourse(addCourseForm(m_dataInfo, m_week));
}

void CurriculumDetailViewController::doApiAjaxKbglAddCourse(const QVariantMap& form)
{
    addCourseFrom(this, form);
}

// Static, so that any screen can add a course: `screen` only carries the busy overlay and the
// navigation stack to leave by.
void CurriculumDetailViewController::addCourseFrom(platform::ViewController* screen, const QVariantMap& form)
{
    // The same rule as for removal: the answer applies only to the student who asked.
    const QString askedBy = CurriculumDataManager::currentUserId();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(screen->view());
    QPointer<platform::ViewController> self(screen);
    KXAPIManager::apiAjaxKbglAddCourseWithFormEntry(
        form, [self, busy, askedBy](const platform::RequestError& error, const QVariant& reply, bool,
                                    const platform::RequestHandle&) {
            busy.hide();
            if (!CurriculumDataManager::takeTimetableAnswer(error, reply, askedBy) || !self)
                return;
            // Back to the timetable, past the add screen.
            GVGlobalConfig::popToViewControllerClass(CurriculumViewController::staticMetaObject,
                                                     self->navigationController());
        });
}
