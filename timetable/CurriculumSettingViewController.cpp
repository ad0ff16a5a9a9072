/*
 * Runs the course settings screen, a grouped table whose first row holds the class-reminder switch
 * and, only while the switch is on, a second row with the reminder time. On load it registers the
 * stored defaults, builds the switch from the stored state and asks the server for its switch. A
 * toggle inserts or removes the time row and then posts the new state. Tapping the time row opens
 * a three-column picker, whose choice is written into the row and stored through
 * CurriculumDataManager. The row count follows the switch, so the switch must hold its new state
 * before rows are inserted or deleted.
 */
#include "timetable/CurriculumSettingViewController.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"
#include "timetable/CurriculumCellLook.h"
#include "timetable/CurriculumDataManager.h"

namespace {

const QString kRowIdentifier = QStringLiteral("Cell0");
// The switch's row keeps its own kind, so that the switch never lands in
// the time row when rows are handed out again.
const QString kSwitchRowIdentifier = QStringLiteral("Cell0Switch");
// These two texts are both the picker's first column and the values compared when a pick is read
// back, so picker and parsing must keep using these same constants.
const QString kEveryDay = QStringLiteral("每天");
const QString kDayBefore = QStringLiteral("前一天");

} // namespace

CurriculumSettingViewController::CurriculumSettingViewController(platform::TableViewStyle style, QObject* parent)
    : platform::TableViewController(style, parent)
{
}

CurriculumSettingViewController::~CurriculumSettingViewController()
{
    // Made on first access; only its row holds it.
    if (m_switchControl && !m_switchControl->parent())
        delete m_switchControl.data();
}

platform::Switch* CurriculumSettingViewController::switchControl()
{
    // Made once and then returned on every call, until its parent row deletes it and the QPointer
    // turns null; the next call then makes a new one from the stored state.
    if (!m_switchControl) {
        m_switchControl = new platform::Switch;
        m_switchControl->setObjectName(QStringLiteral("reminderSwitch"));
        m_switchControl->setAccessibleName(QStringLiteral("上课提醒"));
        m_switchControl->setFocusPolicy(Qt::StrongFocus);
        m_switchControl->resize(51, 31);
        m_switchControl->setOn(CurriculumDataManager::switchControlOn());
        // The guard keeps a late valueChanged from reaching a controller already destroyed.
        QPointer<CurriculumSettingViewController> self(this);
        connect(m_switchControl, &platform::Switch::valueChanged, this, [self] {
            if (self)
                self->switchDidChangeValue();
        });
    }
    return m_switchControl;
}

// The day word comes from isCurrentDate alone; hour and minute are joined exactly as stored, so
// they keep the two-digit form the picker gave them.
QString CurriculumSettingViewController::userPickedTimeString()
{
    const QVariantMap info = CurriculumDataManager::curriculumUserPickedInfo();
    return QStringLiteral("%1 %2:%3")
        .arg(platform::boolValue(info.value(QStringLiteral("isCurrentDate"))) ? kEveryDay : kDayBefore,
             platform::availableStringValue(info.value(QStringLiteral("kHourKey"))),
             platform::availableStringValue(info.value(QStringLiteral("kMinuteKey"))));
}

// A count of zero or less gives an empty list. The one-space "NN <text>" form matters:
// actionSheetPickerViewDidSelectTitles strips the same " 时" and " 分" suffixes back off.
QStringList CurriculumSettingViewController::timeEntryWithNum(int n, const QString& text)
{
    QStringList entries;
    for (int i = 0; i < n; ++i)
        entries.append(QStringLiteral("%1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(text));
    return entries;
}

void CurriculumSettingViewController::viewDidLoad()
{
    setTitle(QStringLiteral("课程设置"));
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    // Both kinds make Value1 cells, which show a title on the left and a detail text on the right.
    for (const QString& identifier : {kRowIdentifier, kSwitchRowIdentifier})
        tableView()->registerCellClass(identifier, [identifier] {
            return new platform::TableViewCell(platform::TableViewCellStyle::Value1, identifier);
        });
    // Read before the switch is made: a student who never set it sees it on.
    CurriculumDataManager::sharedInstance().registerCurriculumUserPickedDefaults();
    // Built from the stored state now, so the table shows the local value until the server's
    // answer arrives.
    switchControl();
    doApiAjaxKbglGetSwitchNotify();
}

void CurriculumSettingViewController::doApiAjaxKbglGetSwitchNotify()
{
    // Taken before the request so that a reply arriving after another student has signed in is not
    // stored as that student's switch.
    const QString askedBy = CurriculumDataManager::currentUserId();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<CurriculumSettingViewController> self(this);
    KXAPIManager::apiAjaxKbglGetSwitchNotifyCompletionHandler(
        [self, busy, askedBy](const platform::RequestError& error, const QVariant& reply, bool,
                              const platform::RequestHandle&) {
            // Hidden on every outcome, also when the controller is gone by then.
            busy.hide();
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (!platform::boolValue(envelope.value(QStringLiteral("Success")))) {
                showToastMessag(platform::availableStringValue(envelope.value(QStringLiteral("Msg"))));
                return;
            }
            // The server's switch state is the boolean "ReturnObj" of the envelope.
            const bool on = platform::boolValue(envelope.value(QStringLiteral("ReturnObj")));
            // The reminders follow the server's switch, for the student who asked.
            if (CurriculumDataManager::currentUserId() == askedBy)
                CurriculumDataManager::setSwitchControlOn(on);
            // Storage was updated above even if the screen has closed; only the view updates below
            // need the controller.
            if (!self)
                return;
            self->switchControl()->setOn(on);
            // A full reload rather than an insert, because the table may be showing one row or two
            // and the row count now follows the new switch state.
            self->tableView()->reloadData();
        });
}

void CurriculumSettingViewController::switchDidChangeValue()
{
    // Section 0, row 1: the reminder time row, which exists only while the switch is on.
    const platform::IndexPath timeRow{0, 1};
    // numberOfRowsInSection already reads the new switch state here, so inserting or deleting row
    // 1 keeps the table's count and the data source in agreement.
    if (switchControl()->isOn())
        tableView()->insertRowsAtIndexPaths({timeRow}, platform::TableViewRowAnimation::Automatic);
    else
        tableView()->deleteRowsAtIndexPaths({timeRow}, platform::TableViewRowAnimation::Automatic);
    // Sent after the table change; the stored state on the device follows only once the server
    // answers with success.
    doApiAjaxKbglSetSwitchNotify();
}

void CurriculumSettingViewController::doApiAjaxKbglSetSwitchNotify()
{
    // Read once and captured, so the value stored on success is the one that was sent, even if the
    // switch moves again before the reply.
    const bool on = switchControl()->isOn();
    const QString askedBy = CurriculumDataManager::currentUserId();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    // Takes the switch's on state; the server receives "IsClose" as its inverse.
    KXAPIManager::apiAjaxKbglSetSwitchNotifyWithIsClose(
        on, [busy, on, askedBy](const platform::RequestError& error, const QVariant& reply, bool,
                                 const platform::RequestHandle&) {
            busy.hide();
            const QVariantMap envelope = reply.toMap();
            // The device's switch changes only once the server has taken it,
            // and it is the asking student's, also when that student has
            // signed out meanwhile: their next login here agrees with the server.
            const bool answered = !error || error.kind() == platform::RequestError::Kind::AccountChanged;
            if (answered && platform::boolValue(envelope.value(QStringLiteral("Success"))))
                CurriculumDataManager::setSwitchControlOnForStudent(askedBy, on);
            // Any error, a changed account included, shows the network message; only an answer
            // without error shows the server's own "Msg".
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            showToastMessag(platform::availableStringValue(envelope.value(QStringLiteral("Msg"))));
        });
}

platform::ActionSheetPicker* CurriculumSettingViewController::threePickerViewClicked()
{
    auto* picker = new platform::ActionSheetPicker(QStringLiteral("提醒时间"));
    picker->setDelegate(this);
    // Three columns: the day word, hours "00 时" to "23 时" and minutes "00 分" to "59 分"; this
    // controller is the delegate, so the choice comes back in
    // actionSheetPickerViewDidSelectTitles.
    picker->setColumns({{kDayBefore, kEveryDay}, timeEntryWithNum(24, QStringLiteral("时")),
                        timeEntryWithNum(60, QStringLiteral("分"))});
    picker->setColumnNames({QStringLiteral("提醒日"), QStringLiteral("时"), QStringLiteral("分")});
    const QVariantMap info = CurriculumDataManager::curriculumUserPickedInfo();
    // The stored pick is preselected by its titles, rebuilt in the same "NN 时" and "NN 分" form the
    // columns use.
    picker->setSelectedTitles(
        {platform::boolValue(info.value(QStringLiteral("isCurrentDate"))) ? kEveryDay : kDayBefore,
         QStringLiteral("%1 时").arg(platform::availableStringValue(info.value(QStringLiteral("kHourKey")))),
         QStringLiteral("%1 分").arg(platform::availableStringValue(info.value(QStringLiteral("kMinuteKey"))))});
    picker->show();
    return picker;
}

void CurriculumSettingViewController::actionSheetPickerViewDidSelectTitles(platform::ActionSheetPicker*,
                                                                           const QStringList& titles)
{
    // Fewer than three titles is not a full choice and is ignored, with nothing shown or stored.
    if (titles.size() < 3)
        return;
    // Strips the column suffix back to the bare number, e.g. "07 分" becomes "07", which is the
    // form userPickedTimeString later joins.
    const QString minute = QString(titles.at(2)).remove(QStringLiteral(" 分"));
    const QString hour = QString(titles.at(1)).remove(QStringLiteral(" 时"));
    // Any first title other than 每天 is taken as the day before.
    const bool isCurrentDate = titles.at(0) == kEveryDay;
    // The visible row is updated at once, but only if the table hands out a cell for row 1; the
    // stored value shows again on the next reload.
    if (platform::TableViewCell* row = tableView()->cellForRowAtIndexPath({0, 1})) {
        row->detailTextLabel()->setText(
            QStringLiteral("%1 %2:%3").arg(isCurrentDate ? kEveryDay : titles.at(0), hour, minute));
        row->layoutSubviews();
    }
    const QVariantMap info{{QStringLiteral("isCurrentDate"), isCurrentDate},
                           {QStringLiteral("kHourKey"), hour},
                           {QStringLiteral("kMinuteKey"), minute}};
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    // The busy overlay stays until the store calls back.
    CurriculumDataManager::setCurriculumUserPickedInfo(info, [busy] { busy.hide(); });
}

int CurriculumSettingViewController::numberOfRowsInSection(platform::TableView*, int)
{
    // The row count depends only on the switch: one row while off, two while on.
    return switchControl()->isOn() ? 2 : 1;
}

platform::TableViewCell* CurriculumSettingViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                               const platform::IndexPath& indexPath)
{
    platform::TableViewCell* cell =
        tableView->dequeueReusableCell(indexPath.row == 0 ? kSwitchRowIdentifier : kRowIdentifier);
    cell->setSelectedBackgroundView(curriculum::selectedBackgroundView());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(platform::TableViewCellAccessory::None);
    if (indexPath.row == 0) {
        cell->textLabel()->setText(QStringLiteral("上课提醒"));
        cell->detailTextLabel()->setText(QString());
        // The one switch becomes this row's accessory view, and so the row owns it; the destructor
        // deletes it only while it has no parent.
        cell->setAccessoryView(switchControl());
        cell->setAccessibleName(QStringLiteral("上课提醒"));
        return cell;
    }
    cell->textLabel()->setText(QStringLiteral("提醒时间"));
    // Set on every hand-out, as a cell handed out again may carry an earlier colour.
    cell->textLabel()->setTextColor(Qt::black);
    cell->detailTextLabel()->setText(userPickedTimeString());
    // Read as its labels: the title and the time picked, kept as it changes.
    cell->setAccessibleName(QString());
    return cell;
}

double CurriculumSettingViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    // Every row is 50 points high.
    return 50;
}

double CurriculumSettingViewController::heightForHeaderInSection(platform::TableView*, int)
{
    // A clear 18-point header and footer leave space around the section.
    return 18;
}

double CurriculumSettingViewController::heightForFooterInSection(platform::TableView*, int)
{
    return 18;
}

QWidget* CurriculumSettingViewController::viewForHeaderInSection(platform::TableView*, int)
{
    return curriculum::clearView();
}

QWidget* CurriculumSettingViewController::viewForFooterInSection(platform::TableView*, int)
{
    return curriculum::clearView();
}

void CurriculumSettingViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                              const platform::IndexPath& indexPath)
{
    // Deselected at once with animation, since the rows keep no selected look.
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The reminder time opens its picker.
    if (indexPath.row == 1)
        threePickerViewClicked();
}
