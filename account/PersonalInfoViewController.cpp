/*
 * Shows the student's stored record as a grouped form and sends the editable part back.
 * configureForm builds the elements, recording each text row and choice row with the reply keys
 * that fill it, and attaches tap actions to the four rows chosen elsewhere. viewDidLoad wires the
 * table and the bar, then starts doGetPersonalInfo. A fetched record with an Id becomes
 * m_personalInfo, refreshPersonalInfo copies it into the elements, and formEntry reads the
 * elements back for doApiSaveOrUpdateStudentBaseInfo. m_personalInfo and m_requestRunning together
 * decide, through updateSaveEnabled, whether "保存" can be used.
 */
#include "account/PersonalInfoViewController.h"

#include "account/AccountReply.h"
#include "account/AccountStyle.h"
#include "account/NIImageTitleCellObjects.h"
#include "account/NIPlaceSelectionElement.h"
#include "account/NISelectionElement.h"
#include "account/NITextFieldFormElement.h"
#include "account/PlaceListTableViewController.h"
#include "account/TrainPlaceTableViewController.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UIViewNIB.h"
#include "platform/foundation/Values.h"
#include "platform/net/RequestError.h"
#include "platform/services/MediaPicker.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/forms/CellFactory.h"
#include "platform/ui/forms/TableActions.h"
#include "platform/ui/forms/TableModel.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertView.h"

#include <QApplication>

namespace {

using platform::TextField;

// Placeholder of the rows built by the readOnly helper.
const QString kUnknown = QStringLiteral("未知");
// Placeholder of the editable text rows until a value is filled in.
const QString kNotFilled = QStringLiteral("未填写");
// Placeholder of each choice row until the server or the student supplies its text.
const QString kChoose = QStringLiteral("请选择");

// A transparent view of the given size with no parent, used as the section header and footer
// spacers and as the footer that holds subBtn.
QWidget* clearView(qreal width, qreal height)
{
    auto* view = new platform::View;
    view->setBackgroundColor(Qt::transparent);
    view->resize(int(width), int(height));
    return view;
}

// Every read from a fetched record or a code item goes through here, so each key is turned into
// text by the same availableStringValue rule.
QString textOf(const QVariantMap& info, const QString& key)
{
    return platform::availableStringValue(info.value(key));
}

} // namespace

PersonalInfoViewController::PersonalInfoViewController(platform::TableViewStyle style, QObject* parent)
    : platform::TableViewController(style, parent)
{
    setTitle(QStringLiteral("个人信息"));
    // The actions object must exist before configureForm, which attaches the four row taps to it.
    m_actions = new platform::TableActions(this, this);
    configureForm();
}

void PersonalInfoViewController::configureForm()
{
    // Each text element is recorded with the reply key that refills it, so refreshPersonalInfo
    // needs no per-row code; rows added here without this helper would never be filled.
    auto text = [this](int id, const char* label, const QString& placeholder, TextField::KeyboardType keyboard,
                       const char* replyKey) {
        auto element = NITextFieldFormElement::textFieldElementWithID(id, QString::fromUtf8(label), placeholder,
                                                                      QString(), keyboard);
        m_textRows.append(TextRow{element, QString::fromLatin1(replyKey)});
        return element;
    };
    // Differs from the editable text rows only by ID 1, the kUnknown placeholder and the default
    // keyboard.
    auto readOnly = [&](const char* label, const char* replyKey) {
        return text(1, label, kUnknown, TextField::KeyboardDefault, replyKey);
    };
    // A choice keeps two keys: shownKey supplies the text on the row and codeKey the identifier
    // that formEntry sends back.
    auto choice = [this](const char* label, const char* shownKey, const char* codeKey) {
        auto element = NISelectionElement::selectionElementWithID(0, QString::fromUtf8(label), kChoose, QString());
        m_choiceRows.append(ChoiceRow{element, QString::fromLatin1(shownKey), QString::fromLatin1(codeKey)});
        return element;
    };

    auto number = readOnly("学号", "Number");
    auto name = readOnly("姓名", "Name");
    auto idCard = readOnly("身份证号", "IDCardNo");
    m_telephone = text(0, "联系电话", kNotFilled, TextField::KeyboardPhonePad, "Telephone");
    m_qq = text(0, "QQ号", kNotFilled, TextField::KeyboardNumberPad, "QQNo");
    m_email = text(0, "电子邮箱", kNotFilled, TextField::KeyboardDefault, "Email");
    m_nativePlace = choice("籍贯", "NativePlaceVal", "NativePlace");
    m_politicalStatus = choice("政治面貌", "PoliticalStatusVal", "PoliticalStatusCode");
    // Not in m_choiceRows: its two places are filled from "TrainStartCity" and "TrainEndCity" in
    // refreshPersonalInfo instead.
    m_train = NIPlaceSelectionElement::selectionElementWithID(0, QStringLiteral("火车优惠区间"), std::nullopt,
                                                              std::nullopt);
    m_bankType = choice("银行类型", "BankSwiftCodeVal", "BankSwiftCode");
    m_bankAccount = text(0, "银行账号", kNotFilled, TextField::KeyboardNumberPad, "BankAccount");

    // Each empty string ends a section, giving sections of 3, 3, 2, 3, 6 and 3 rows, 20 in all;
    // the nine readOnly rows made inline are kept only in m_textRows.
    const QList<platform::TableModelEntry> sectioned{
        number, name, idCard, QString(""),
        m_telephone, m_qq, m_email, QString(""),
        m_nativePlace, m_politicalStatus, QString(""),
        m_train, m_bankType, m_bankAccount, QString(""),
        readOnly("培养层次", "EducationLevelVal"), readOnly("院系", "CollegeName"),
        readOnly("专业", "ProfessionName"), readOnly("所属年级", "Grade"), readOnly("班级名称", "ClassName"),
        readOnly("在校状态", "StateVal"), QString(""),
        readOnly("校区名称", "Campus"), readOnly("宿舍楼号", "Building"), readOnly("房间号", "Room")};

    // Taps can arrive while the controller is being torn down, so each action runs only while the
    // guarded pointer still holds it.
    QPointer<PersonalInfoViewController> self(this);
    // Wraps an action so the row is deselected before it runs, and the handler returns false for
    // every tap.
    auto tap = [self](std::function<void(PersonalInfoViewController*, const platform::IndexPath&)> action) {
        return [self, action](const platform::RowObjectPtr&, const platform::IndexPath& indexPath) {
            if (self) {
                self->tableView()->deselectRowAtIndexPath(indexPath, true);
                action(self, indexPath);
            }
            return false;
        };
    };
    // Opens the place list at Code "0", Level "1", handing it the element and the visible cell;
    // without a navigation controller the tap does nothing.
    m_actions->attachToObject(m_nativePlace, tap([](PersonalInfoViewController* form, const platform::IndexPath& ip) {
        platform::NavigationController* nav = form->navigationController();
        if (!nav)
            return;
        // The cast gives null when the row's cell is of another type or not on screen.
        auto* cell = qobject_cast<NISelectionElementCell*>(form->tableView()->cellForRowAtIndexPath(ip));
        nav->pushViewController(new PlaceListTableViewController(
                                    QVariantMap{{QStringLiteral("Code"), QStringLiteral("0")},
                                                {QStringLiteral("Level"), QStringLiteral("1")}},
                                    form->m_nativePlace, cell, form),
                                true);
    }));
    // Political status and bank type are picked from a code list fetched on each tap.
    m_actions->attachToObject(m_politicalStatus, tap([](PersonalInfoViewController* form, const platform::IndexPath& ip) {
        form->doActionWithElement(form->m_politicalStatus, ip, QStringLiteral("PoliticalStatusCode"),
                                  QStringLiteral("政治面貌"));
    }));
    // The picker is told whether the journey may still be changed, a rule set by
    // refreshPersonalInfo and by a successful save.
    m_actions->attachToObject(m_train, tap([](PersonalInfoViewController* form, const platform::IndexPath& ip) {
        platform::NavigationController* nav = form->navigationController();
        if (!nav)
            return;
        auto* cell = qobject_cast<NIPlaceSelectionElementCell*>(form->tableView()->cellForRowAtIndexPath(ip));
        auto* picker = new TrainPlaceTableViewController(form->m_train, cell, form);
        picker->setCanChangeTrain(form->m_canChangeTrain);
        nav->pushViewController(picker, true);
    }));
    m_actions->attachToObject(m_bankType, tap([](PersonalInfoViewController* form, const platform::IndexPath& ip) {
        form->doActionWithElement(form->m_bankType, ip, QStringLiteral("BankSwiftCode"),
                                  QStringLiteral("银行类型选择"));
    }));

    // The model holds the shared elements themselves, so later edits to them show once the table
    // reloads.
    m_model = new platform::TableModel(sectioned, {}, this);
    // The view is not loaded here: the record is asked for once it is.
    if (isViewLoaded())
        tableView()->setDataSource(m_model);
}

void PersonalInfoViewController::viewDidLoad()
{
    platform::TableViewController::viewDidLoad();
    platform::TableView* table = tableView();
    table->setShowsVerticalScrollIndicator(false);
    // The data source and delegate are set before the fetch starts, so the reply's reloadData has
    // a model to draw from.
    table->setDataSource(m_model);
    table->setDelegate(m_actions);
    table->setRowHeight(50);
    table->setSeparatorColor(account::kGroupTableViewBackground);
    // Screens pushed from here show a back button with no title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    // The item calls the same save as subBtn.
    m_saveItem = GVGlobalConfig::createBarButtonItemWithTitle(QStringLiteral("保存"), this,
                                                              [this] { doApiSaveOrUpdateStudentBaseInfo(); });
    m_saveItem->setTintColor(Qt::white);
    navigationItem()->setRightBarButtonItem(m_saveItem);
    setupForDismissKeyboard(this);
    // Runs after m_saveItem exists, so the fetch's updateSaveEnabled turns "保存" off until a record
    // arrives.
    doGetPersonalInfo();
}

// The flag is cleared and "保存" re-evaluated before the reply is looked at, so a failed or empty
// reply still frees "保存" when a record is already held.
std::optional<QVariantMap> PersonalInfoViewController::requestEnded(const platform::RequestError& error,
                                                                    const QVariant& reply)
{
    m_requestRunning = false;
    updateSaveEnabled();
    return account::receivedEnvelope(error, reply);
}

void PersonalInfoViewController::updateSaveEnabled()
{
    // Saving before a record came back would send empty codes and an empty
    // "StudentId" over the student's stored record.
    if (m_saveItem)
        m_saveItem->setEnabled(m_personalInfo.has_value() && !m_requestRunning);
}

void PersonalInfoViewController::doGetPersonalInfo()
{
    // Set before the request so a tap on "保存" during the fetch is refused.
    m_requestRunning = true;
    updateSaveEnabled();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<PersonalInfoViewController> self(this);
    KXAPIManager::apiGetStudentBaseInfoCompletionHandler(
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            // The overlay is hidden first, whatever else happens to the reply.
            busy.hide();
            // A destroyed controller yields no envelope, so nothing below touches it.
            const std::optional<QVariantMap> envelope = self ? self->requestEnded(error, reply) : std::nullopt;
            if (!envelope)
                return;
            if (!account::replySucceeded(*envelope)) {
                // The alert's retry path calls doGetPersonalInfo again.
                self->showAlertForLoginWithTips(account::replyMessage(*envelope));
                return;
            }
            // Only a record that names its student can be saved back: a
            // reply without one leaves the form as it is and "保存" off.
            const QVariantMap record = envelope->value(QStringLiteral("ReturnObj")).toMap();
            if (textOf(record, QStringLiteral("Id")).isEmpty())
                return;
            // Stored before updateSaveEnabled, which needs the record to enable "保存".
            self->m_personalInfo = record;
            self->updateSaveEnabled();
            self->refreshPersonalInfo();
        });
}

void PersonalInfoViewController::showAlertForLoginWithTips(const QString& tips)
{
    QPointer<PersonalInfoViewController> self(this);
    account::showRetryOrLeaveAlert(this, tips, [self] {
        if (self)
            self->doGetPersonalInfo();
    });
}

void PersonalInfoViewController::refreshPersonalInfo()
{
    if (!m_personalInfo)
        return;
    const QVariantMap& info = *m_personalInfo;
    // Every text row is overwritten, an empty value included.
    for (const TextRow& row : std::as_const(m_textRows))
        row.element->setValue(textOf(info, row.replyKey));
    for (const ChoiceRow& row : std::as_const(m_choiceRows)) {
        const QString shown = textOf(info, row.shownKey);
        // An empty shown text leaves the row's current detail, such as kChoose, in place.
        if (!shown.isEmpty())
            row.element->setCellDetail(shown);
        // The stored code stays even when the server sends no text for it:
        // a save must not clear a choice the student never touched.
        row.element->setSelectedIdentifierString(textOf(info, row.codeKey));
    }
    // A stored start city locks the journey: the picker gets m_canChangeTrain false. With no start
    // the element keeps whatever places it already holds and stays changeable.
    const QString start = textOf(info, QStringLiteral("TrainStartCity"));
    if (!start.isEmpty()) {
        m_canChangeTrain = false;
        m_train->setPlaceFrom(start);
        m_train->setPlaceTo(textOf(info, QStringLiteral("TrainEndCity")));
    } else {
        m_canChangeTrain = true;
    }
    // Elements changed above appear only after this reload.
    tableView()->reloadData();
}

QVariantMap PersonalInfoViewController::formEntry() const
{
    // An unset place is sent as an empty string.
    auto text = [](const std::optional<QString>& value) { return value.value_or(QString()); };
    // Keys differ from the fetch's in places: the QQ row, read from "QQNo", goes out as "IMNo".
    // Choices send their identifiers, not their shown text.
    return {
        {QStringLiteral("StudentId"), m_personalInfo ? textOf(*m_personalInfo, QStringLiteral("Id")) : QString()},
        {QStringLiteral("Telephone"), m_telephone->value()},
        {QStringLiteral("Email"), m_email->value()},
        {QStringLiteral("IMNo"), m_qq->value()},
        {QStringLiteral("NativePlace"), platform::availableStringValue(m_nativePlace->selectedIdentifierString())},
        {QStringLiteral("PoliticalStatusCode"),
         platform::availableStringValue(m_politicalStatus->selectedIdentifierString())},
        {QStringLiteral("BankSwiftCode"), platform::availableStringValue(m_bankType->selectedIdentifierString())},
        {QStringLiteral("BankAccount"), m_bankAccount->value()},
        {QStringLiteral("TrainStartCity"), text(m_train->placeFrom())},
        {QStringLiteral("TrainEndCity"), text(m_train->placeTo())},
    };
}

void PersonalInfoViewController::doApiSaveOrUpdateStudentBaseInfo()
{
    // Every edit is already in its element; this only closes the keyboard.
    if (QWidget* focused = QApplication::focusWidget(); focused && view()->isAncestorOf(focused))
        focused->clearFocus();
    // The same rule as updateSaveEnabled, checked again since subBtn can call this whatever the
    // bar item shows.
    if (!m_personalInfo || m_requestRunning)
        return;
    const QString email = m_email->value();
    // An empty email is allowed; only a non-empty one must pass validateEmail.
    if (!email.isEmpty() && !GVGlobalConfig::validateEmail(email)) {
        platform::AlertView::showMessage(QStringLiteral("电子邮箱格式不正确"));
        return;
    }
    m_requestRunning = true;
    updateSaveEnabled();
    platform::NavigationController* nav = navigationController();
    // Covers the navigation controller's view when there is one, otherwise this view.
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(nav ? nav->view() : view());
    QPointer<PersonalInfoViewController> self(this);
    KXAPIManager::apiSaveOrUpdateStudentBaseInfoWithFormEntry(
        formEntry(),
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            busy.hide();
            // requestEnded frees "保存" again on every path, a failure included.
            const std::optional<QVariantMap> envelope = self ? self->requestEnded(error, reply) : std::nullopt;
            if (!envelope)
                return;
            if (!account::replySucceeded(*envelope)) {
                platform::AlertView::showMessage(account::replyMessage(*envelope));
                return;
            }
            // The success message is shown as a toast; a failure shows an alert instead.
            showToastMessag(account::replyMessage(*envelope));
            // A journey saved with a start is the university's from now on.
            if (!self->m_train->placeFrom().value_or(QString()).isEmpty())
                self->m_canChangeTrain = false;
        });
}

void PersonalInfoViewController::doActionWithElement(const std::shared_ptr<NISelectionElement>& element,
                                                     const platform::IndexPath& indexPath,
                                                     const QString& codeCategoryName, const QString& actionSheetTitle)
{
    platform::NavigationController* nav = navigationController();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(nav ? nav->view() : view());
    QPointer<PersonalInfoViewController> self(this);
    // Guarded, so a cell destroyed before the reply arrives becomes null rather than dangling.
    QPointer<NISelectionElementCell> cell(
        qobject_cast<NISelectionElementCell*>(tableView()->cellForRowAtIndexPath(indexPath)));
    KXAPIManager::apiGetCodeItemByCodeCategoryName(
        codeCategoryName, [self, busy, element, cell, actionSheetTitle](const platform::RequestError& error,
                                                                        const QVariant& reply, bool,
                                                                        const platform::RequestHandle&) {
            busy.hide();
            // The overlay is already hidden; a destroyed controller gets no sheet.
            if (!self)
                return;
            // Reads the envelope directly rather than through requestEnded, leaving the save state
            // alone.
            const std::optional<QVariantMap> envelope = account::receivedEnvelope(error, reply);
            if (!envelope)
                return;
            if (!account::replySucceeded(*envelope)) {
                platform::AlertView::showMessage(account::replyMessage(*envelope));
                return;
            }
            self->showActionSheetTitle(actionSheetTitle, element, cell, self->view(),
                                       envelope->value(QStringLiteral("ReturnObj")).toList());
        });
}

void PersonalInfoViewController::showActionSheetTitle(const QString& title,
                                                      const std::shared_ptr<NISelectionElement>& element,
                                                      NISelectionElementCell* cell, QWidget* inView,
                                                      const QVariantList& objects)
{
    QList<QVariantMap> items;
    QStringList names;
    // Non-map entries are skipped, so items and names stay aligned with the sheet's buttons: [map
    // A, "x", map B] gives buttons A and B, and button 1 picks B.
    for (const QVariant& object : objects) {
        if (object.metaType().id() != QMetaType::QVariantMap)
            continue;
        items.append(object.toMap());
        names.append(textOf(items.last(), QStringLiteral("Name")));
    }
    QPointer<NISelectionElementCell> row(cell);
    auto* sheet = new platform::ActionSheet(
        title, QStringLiteral("取消"), QString(), names,
        [element, row, items](platform::ActionSheet*, int buttonIndex) {
            // Cancel, or any index outside the items, changes nothing.
            if (buttonIndex < 0 || buttonIndex >= items.size())
                return;
            element->setCellDetail(textOf(items[buttonIndex], QStringLiteral("Name")));
            element->setSelectedIdentifierString(textOf(items[buttonIndex], QStringLiteral("Id")));
            // row may be null by now if the cell went away while the sheet was open.
            refreshCellShowingElement(row, element);
        },
        inView);
    sheet->show();
}

void PersonalInfoViewController::refreshUserHeaderInfo()
{
    // Only a header row with a picture at the top has an address to clear;
    // this form's first row is the student number.
    if (auto header = std::dynamic_pointer_cast<NIHeaderImageTitleCellObject>(
            m_model->objectAtIndexPath(platform::IndexPath(0, 0))))
        header->setImageUrl(QUrl());
    // Reloads whether or not a header row was found.
    tableView()->reloadData();
}

void PersonalInfoViewController::showClicked()
{
    platform::NavigationController* nav = navigationController();
    // Shown over the navigation controller's view when there is one.
    auto* picker = new platform::MediaPicker(nav ? nav->view() : view(), this, true, [](const QImage&) {
        // The edited picture is taken and dropped: nothing here shows it.
    });
    picker->showSheet();
}

platform::Button* PersonalInfoViewController::subBtn()
{
    // Made once and kept in a guarded pointer; after the button is destroyed the next call makes a
    // new one.
    if (!m_subBtn) {
        auto* button = new platform::Button(platform::Button::System);
        button->setTitle(QStringLiteral("保存"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::systemFont(18));
        // Normal and disabled states get different backgrounds, stretched with caps of 10.
        button->setBackgroundImage(platform::Image::named(QStringLiteral("an_view.png")).stretchableWithLeftCapWidth(10, 10));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("an.png")).stretchableWithLeftCapWidth(10, 10),
                                   platform::Button::Disabled);
        button->addTarget([this] { doApiSaveOrUpdateStudentBaseInfo(); });
        m_subBtn = button;
    }
    return m_subBtn;
}

QWidget* PersonalInfoViewController::footerView()
{
    if (!m_footerView) {
        // The width is taken from the view on the first call only; later resizes do not change it.
        m_footerView = clearView(view()->width(), 100);
        // The button is moved into the footer and shown there.
        subBtn()->setParent(m_footerView);
        subBtn()->show();
    }
    return m_footerView;
}

double PersonalInfoViewController::heightForRowAtIndexPath(platform::TableView* tableView,
                                                           const platform::IndexPath& indexPath)
{
    // Each row's height is asked of CellFactory for that row's object in m_model.
    return platform::CellFactory::tableViewHeightForRowAtIndexPath(tableView, indexPath, m_model);
}

double PersonalInfoViewController::heightForHeaderInSection(platform::TableView*, int)
{
    // Each section header is an 18-point transparent gap; a new spacer is made on every call.
    return 18;
}

QWidget* PersonalInfoViewController::viewForHeaderInSection(platform::TableView* tableView, int)
{
    return clearView(tableView->width(), 18);
}

double PersonalInfoViewController::heightForFooterInSection(platform::TableView*, int)
{
    // Each section ends with a 2-point transparent gap.
    return 2;
}

QWidget* PersonalInfoViewController::viewForFooterInSection(platform::TableView* tableView, int)
{
    return clearView(tableView->width(), 2);
}
