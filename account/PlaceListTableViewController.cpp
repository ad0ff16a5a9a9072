/*
 * Drives a level-by-level place picker: each screen lists the places of one level, and a tap
 * records the pick and fetches the next level's places before pushing a new screen for them. The
 * first screen fetches its own list from the param's code and level, while deeper screens are
 * built with a list that is already fetched. All screens of one drill-down share a single list of
 * picks through the shared placeResult pointer, which is handed on before each push. The
 * drill-down ends when a pick reaches level 4 or the next level comes back empty. The picks are
 * then written into the selection element, its cell is refreshed and the stack pops to the root
 * screen.
 */
#include "account/PlaceListTableViewController.h"

#include "account/AccountReply.h"
#include "account/NISelectionElement.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"
#include "platform/net/RequestError.h"
#include "platform/ui/forms/CellObject.h"
#include "platform/ui/forms/TableActions.h"
#include "platform/ui/forms/TableModel.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"

namespace {

const QString kCode = QStringLiteral("Code");
const QString kLevel = QStringLiteral("Level");
const QString kName = QStringLiteral("Name");
// The deepest level asked for: a pick there ends the drill-down.
constexpr qint64 kLastLevel = 4;

// A missing or unusable Level falls back to the 0 passed here, so pushPlace treats such a pick as
// the shallowest and clears every earlier pick.
qint64 levelOf(const QVariantMap& place)
{
    return platform::integerValue(place.value(kLevel), 0);
}

// Keeps only the map entries of the reply list, in order, and drops anything else, so row indices
// in configureForm refer to this filtered list; a reply that is no list gives an empty list, which
// for a deeper level ends the drill-down.
QList<QVariantMap> placesOf(const QVariant& returnObj)
{
    QList<QVariantMap> places;
    for (const QVariant& item : returnObj.toList())
        if (item.metaType().id() == QMetaType::QVariantMap)
            places.append(item.toMap());
    return places;
}

} // namespace

// Shared set-up for both public constructors: the title, and the TableActions that become the
// table's delegate in viewDidLoad and carry each row's tap handler.
PlaceListTableViewController::PlaceListTableViewController(const std::shared_ptr<NISelectionElement>& element,
                                                           NISelectionElementCell* cell,
                                                           platform::ViewController* rootVc)
    : platform::TableViewController(platform::TableViewStyle::Grouped), m_rootVc(rootVc), m_element(element),
      m_elementCell(cell)
{
    setTitle(QStringLiteral("地区"));
    m_actions = new platform::TableActions(this, this);
}

PlaceListTableViewController::PlaceListTableViewController(const QVariantMap& param,
                                                           const std::shared_ptr<NISelectionElement>& element,
                                                           NISelectionElementCell* cell,
                                                           platform::ViewController* rootVc)
    : PlaceListTableViewController(element, cell, rootVc)
{
    m_param = param;
}

PlaceListTableViewController::PlaceListTableViewController(const QList<QVariantMap>& placeList,
                                                           const std::shared_ptr<NISelectionElement>& element,
                                                           NISelectionElementCell* cell,
                                                           platform::ViewController* rootVc)
    : PlaceListTableViewController(element, cell, rootVc)
{
    m_placeList = placeList;
}

// Created lazily, so a first screen starts with an empty pick list; deeper screens get the
// parent's list through setPlaceResult before being pushed, and so append to the same list.
PlaceListTableViewController::PlaceResult PlaceListTableViewController::placeResult()
{
    if (!m_placeResult)
        m_placeResult = std::make_shared<QList<QVariantMap>>();
    return m_placeResult;
}

void PlaceListTableViewController::viewDidLoad()
{
    platform::TableViewController::viewDidLoad();
    platform::TableView* table = tableView();
    table->setDelegate(m_actions);
    table->setRowHeight(50);
    table->setSectionHeaderHeight(18);
    table->setSectionFooterHeight(18);
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    // A screen built with a fetched list shows it at once; otherwise the list comes from the
    // param's code and level.
    if (!m_placeList.isEmpty())
        configureForm();
    else
        doGetPlaceList();
}

void PlaceListTableViewController::doGetPlaceList()
{
    platform::NavigationController* nav = navigationController();
    // The busy overlay covers the navigation controller's view when there is one, so the whole
    // stack is blocked during the fetch.
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(nav ? nav->view() : view());
    QPointer<PlaceListTableViewController> self(this);
    KXAPIManager::apiGetPlaceListWithCode(
        m_param.value(kCode), m_param.value(kLevel),
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            // Hidden before any check, so every return path below removes the overlay.
            busy.hide();
            // Asked under a login that has ended: nothing to show.
            if (!self || error.kind() == platform::RequestError::Kind::AccountChanged)
                return;
            if (error) {
                // Failures here offer a retry, since this screen has nothing to show without its
                // list.
                self->showAlertForLoginWithTips(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (!platform::boolValue(envelope.value(QStringLiteral("Success")))) {
                self->showAlertForLoginWithTips(platform::availableStringValue(envelope.value(QStringLiteral("Msg"))));
                return;
            }
            self->m_placeList = placesOf(envelope.value(QStringLiteral("ReturnObj")));
            self->configureForm();
        });
}

void PlaceListTableViewController::showAlertForLoginWithTips(const QString& tips)
{
    QPointer<PlaceListTableViewController> self(this);
    // Retry holds only a guarded pointer, so a screen closed while the alert is up does not fetch
    // again.
    account::showRetryOrLeaveAlert(this, tips, [self] {
        if (self)
            self->doGetPlaceList();
    });
}

void PlaceListTableViewController::configureForm()
{
    QList<platform::TableModelEntry> rows;
    // Each row's handler captures its index rather than the place, so didTapPlaceAtIndex reads the
    // place at tap time and checks the index against the current list.
    for (int i = 0; i < m_placeList.size(); ++i) {
        auto row = platform::TitleCellObject::objectWithTitle(
            platform::availableStringValue(m_placeList[i].value(kName)));
        QPointer<PlaceListTableViewController> self(this);
        m_actions->attachNavigationToObject(row, [self, i](const platform::RowObjectPtr&, const platform::IndexPath&) {
            if (self)
                self->didTapPlaceAtIndex(i);
            return false;
        });
        rows.append(row);
    }
    // The previous model is deleted before the new one replaces it, so a refetch after a retry
    // leaves no stale model behind.
    delete m_model;
    m_model = new platform::TableModel(rows, {}, this);
    tableView()->setDataSource(m_model);
    tableView()->reloadData();
}

void PlaceListTableViewController::didTapPlaceAtIndex(int index)
{
    // Rows live in section 0, so the tapped row is deselected there, even before the bounds check
    // rejects a bad index.
    tableView()->deselectRowAtIndexPath(platform::IndexPath(0, index), true);
    if (index < 0 || index >= m_placeList.size())
        return;
    const QVariantMap place = m_placeList[index];
    // The pick is recorded before the fetch, so a finish on this screen or the next one already
    // includes it.
    pushPlace(place);
    doGetPlaceListWithCode(place.value(kCode), place.value(kLevel));
}

void PlaceListTableViewController::pushPlace(const QVariantMap& place)
{
    QList<QVariantMap>& picked = *placeResult();
    const qint64 level = levelOf(place);
    // Going back and picking again replaces the pick of that level and every deeper one.
    picked.removeIf([level](const QVariantMap& p) { return levelOf(p) >= level; });
    // Example: with picks at levels 1, 2 and 3, choosing again at level 2 drops the old 2 and 3
    // and appends, leaving level 1 and the new level 2.
    picked.append(place);
}

void PlaceListTableViewController::doGetPlaceListWithCode(const QVariant& code, const QVariant& level)
{
    // Level 4 is the last level asked for, so a pick there finishes without a request; a pick with
    // Level 3 still fetches its children.
    if (platform::integerValue(level, 0) >= kLastLevel) {
        refreshCellAndBackToRootVc();
        return;
    }
    platform::NavigationController* nav = navigationController();
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(nav ? nav->view() : view());
    QPointer<PlaceListTableViewController> self(this);
    KXAPIManager::apiGetPlaceListWithCode(
        code, level,
        [self, busy](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            busy.hide();
            if (!self || error.kind() == platform::RequestError::Kind::AccountChanged)
                return;
            if (error) {
                // Unlike the first fetch, failures here only show a message: this screen stays,
                // the pick stays recorded, and tapping again replaces it and retries.
                platform::AlertView::showMessage(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (!platform::boolValue(envelope.value(QStringLiteral("Success")))) {
                platform::AlertView::showMessage(platform::availableStringValue(envelope.value(QStringLiteral("Msg"))));
                return;
            }
            // A student who left this level meanwhile has given up the pick.
            platform::NavigationController* nav = self->navigationController();
            if (!nav || nav->topViewController() != self)
                return;
            const QList<QVariantMap> places = placesOf(envelope.value(QStringLiteral("ReturnObj")));
            // No deeper places means the current pick is the most precise one, so the drill-down
            // finishes here.
            if (places.isEmpty()) {
                self->refreshCellAndBackToRootVc();
                return;
            }
            auto* next = new PlaceListTableViewController(places, self->m_element, self->m_elementCell, self->m_rootVc);
            // Handing on the same list lets the next screen's picks append to this one's.
            next->setPlaceResult(self->placeResult());
            nav->pushViewController(next, true);
        });
}

void PlaceListTableViewController::refreshCellAndBackToRootVc()
{
    const QList<QVariantMap>& picked = *placeResult();
    QString names;
    // Names are joined in pick order with no separator, so picks named A then B give AB.
    for (const QVariantMap& place : picked)
        names += platform::availableStringValue(place.value(kName));
    if (m_element) {
        m_element->setCellDetail(names);
        // The selected identifier is the code of the last pick, the deepest one, or empty when
        // nothing was picked.
        m_element->setSelectedIdentifierString(
            picked.isEmpty() ? QString() : platform::availableStringValue(picked.last().value(kCode)));
        refreshCellShowingElement(m_elementCell, m_element);
    }
    platform::NavigationController* nav = navigationController();
    // One pop to the root removes every screen of the drill-down at once.
    if (nav && m_rootVc)
        nav->popToViewController(m_rootVc, true);
}
