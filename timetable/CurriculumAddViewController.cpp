/*
 * The controller behind the "添加课程" screen. On load it requests the courses offered for its date
 * and section, keeps the map records of a successful reply, and shows them as cards or an
 * empty-state image. Tapping a row pushes the detail screen in add mode for the stored week.
 * Tapping a card's button builds an add form and hands it to the detail controller's add routine.
 * The table and image are created without a parent on first access and are reparented into the
 * view on load.
 */
#include "timetable/CurriculumAddViewController.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"
#include "timetable/CurriculumCellLook.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumDetailViewController.h"
#include "timetable/CurriculumViewController.h"

namespace {

// The same string as the cell's default reuse identifier, so registration and dequeue agree.
const QString kCellIdentifier = QStringLiteral("CurriculumAddTableViewCell");

} // namespace

CurriculumAddViewController::CurriculumAddViewController(QObject* parent) : platform::ViewController(parent) {}

CurriculumAddViewController::~CurriculumAddViewController()
{
    // Made on first access; the view holds them once it is loaded.
    if (m_tipsImageView && !m_tipsImageView->parent())
        delete m_tipsImageView.data();
    if (m_tableView && !m_tableView->parent())
        delete m_tableView.data();
}

// Grouped, with this controller as both data source and delegate. It has no parent until
// viewDidLoad.
platform::TableView* CurriculumAddViewController::tableView()
{
    if (!m_tableView) {
        m_tableView = new platform::TableView(platform::TableViewStyle::Grouped);
        m_tableView->setObjectName(QStringLiteral("curriculumAddTable"));
        m_tableView->setBackgroundColor(Qt::white);
        m_tableView->setShowsVerticalScrollIndicator(false);
        m_tableView->setTableFooterView(curriculum::clearView());
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
    }
    return m_tableView;
}

platform::ImageView* CurriculumAddViewController::tipsImageView()
{
    if (!m_tipsImageView) {
        m_tipsImageView = new platform::ImageView(platform::Image::named(QStringLiteral("curriculumAdd_kongde")));
        m_tipsImageView->setObjectName(QStringLiteral("curriculumAddEmpty"));
        m_tipsImageView->setAccessibleName(QStringLiteral("暂无可添加的课程"));
        m_tipsImageView->hide();
    }
    return m_tipsImageView;
}

// The parts are parented before the cell class is registered, and the request goes out last
// because its busy overlay needs the loaded view. The back item has an empty title.
void CurriculumAddViewController::viewDidLoad()
{
    setTitle(QStringLiteral("添加课程"));
    view()->setBackgroundColor(Qt::white);
    tableView()->setParent(view());
    tableView()->show();
    // Hidden until a reply says the slot offers nothing.
    tipsImageView()->setParent(view());
    tipsImageView()->hide();
    tableView()->registerClass<CurriculumAddTableViewCell>(kCellIdentifier);
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    doApiAjaxKbglGetOtherCourse();
}

void CurriculumAddViewController::viewWillLayoutSubviews()
{
    const double width = view()->width();
    const double height = view()->height();
    tableView()->setFrame(QRectF(0, 0, width, height));
    // The empty-state image is a width × width square centred vertically. In a 375×667 view it
    // starts at y = 146.
    tipsImageView()->setFrame(QRectF(0, height / 2 - width / 2, width, width));
}

void CurriculumAddViewController::doApiAjaxKbglGetOtherCourse()
{
    // Without a date no request is made: the table stays empty and the image stays hidden.
    if (m_date.isEmpty())
        return;
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<CurriculumAddViewController> self(this);
    KXAPIManager::apiAjaxKbglGetOtherCourseWithFormEntry(
        {{QStringLiteral("date"), m_date}, {QStringLiteral("section"), m_section}},
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            // The overlay is hidden on every reply, even if the screen has already gone.
            busy.hide();
            if (!self)
                return;
            if (error) {
                // On an error or Success false, a toast is shown and the list and image keep their
                // previous state.
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (!platform::boolValue(envelope.value(QStringLiteral("Success")))) {
                showToastMessag(platform::availableStringValue(envelope.value(QStringLiteral("Msg"))));
                return;
            }
            // Only records can be cards; anything else in the list is left out.
            QVariantList courses;
            // A ReturnObj that is not a list gives no records, so the empty-state image is shown.
            for (const QVariant& item : envelope.value(QStringLiteral("ReturnObj")).toList())
                if (item.typeId() == QMetaType::QVariantMap)
                    courses.append(item);
            self->m_dataEntry = courses;
            self->tableView()->reloadData();
            self->tipsImageView()->setVisible(courses.isEmpty());
        });
}

int CurriculumAddViewController::numberOfRowsInSection(platform::TableView*, int)
{
    // One section. Its rows are the kept records.
    return int(m_dataEntry.size());
}

platform::TableViewCell* CurriculumAddViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                           const platform::IndexPath& indexPath)
{
    // The static_cast relies on the class registered for this identifier in viewDidLoad.
    auto* cell = static_cast<CurriculumAddTableViewCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    // value() gives an empty map for a row outside the list.
    cell->configureCellWithInfo(m_dataEntry.value(indexPath.row).toMap());
    cell->setIndexPath(indexPath);
    cell->setDelegate(this);
    return cell;
}

double CurriculumAddViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    return CurriculumAddTableViewCell::cellHeight();
}

double CurriculumAddViewController::heightForHeaderInSection(platform::TableView*, int)
{
    // The header and footer are near zero height and use clear views, so the cards sit flush.
    return 0.01;
}

double CurriculumAddViewController::heightForFooterInSection(platform::TableView*, int)
{
    return 0.01;
}

QWidget* CurriculumAddViewController::viewForHeaderInSection(platform::TableView*, int)
{
    return curriculum::clearView();
}

QWidget* CurriculumAddViewController::viewForFooterInSection(platform::TableView*, int)
{
    return curriculum::clearView();
}

void CurriculumAddViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                          const platform::IndexPath& indexPath)
{
    // Without a navigation controller the row is only deselected.
    tableView->deselectRowAtIndexPath(indexPath, true);
    platform::NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto* detail = new CurriculumDetailViewController(platform::TableViewStyle::Grouped);
    detail->setDataInfo(m_dataEntry.value(indexPath.row).toMap());
    detail->setForAdd(true);
    detail->setWeek(m_week);
    nav->pushViewController(detail, true);
}

void CurriculumAddViewController::cellActionBtnTouchedAtIndexPath(CurriculumAddTableViewCell*,
                                                                  const platform::IndexPath& indexPath, bool)
{
    // The card's index path was stored at configure time. A path past the current list is ignored,
    // such as one from a card kept after a reload that shortened the list.
    if (indexPath.row < 0 || indexPath.row >= m_dataEntry.size())
        return;
    doApiAjaxKbglAddCourse(
        CurriculumDetailViewController::addCourseForm(m_dataEntry.at(indexPath.row).toMap(), m_week));
}

void CurriculumAddViewController::doApiAjaxKbglAddCourse(const QVariantMap& form)
{
    // Adding is handed to the detail controller's routine, with this screen passed in.
    CurriculumDetailViewController::addCourseFrom(this, form);
}
