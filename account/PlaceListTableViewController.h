#pragma once

#include "platform/ui/scrolling/TableViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <memory>

class NISelectionElement;
class NISelectionElementCell;
namespace platform { class TableActions; class TableModel; }

// Chooses a place level by level, one screen per level, all sharing one
// list of the places picked so far. The finish writes the joined names and
// the last code into the element, refreshes its cell and returns to the
// root screen in one step; leaving earlier writes nothing.
class PlaceListTableViewController : public platform::TableViewController {
    Q_OBJECT
public:
    using PlaceResult = std::shared_ptr<QList<QVariantMap>>;

    // The first level, fetched with the param's "Code" and "Level".
    PlaceListTableViewController(const QVariantMap& param, const std::shared_ptr<NISelectionElement>& element,
                                 NISelectionElementCell* cell, platform::ViewController* rootVc);
    // A deeper level whose places are already fetched.
    PlaceListTableViewController(const QList<QVariantMap>& placeList,
                                 const std::shared_ptr<NISelectionElement>& element, NISelectionElementCell* cell,
                                 platform::ViewController* rootVc);

    QVariantMap param() const { return m_param; }
    QList<QVariantMap> placeList() const { return m_placeList; }
    // Made empty on first read.
    PlaceResult placeResult();
    void setPlaceResult(const PlaceResult& result) { m_placeResult = result; }
    platform::TableModel* model() const { return m_model; }
    platform::TableActions* actions() const { return m_actions; }

    void doGetPlaceList();
    void showAlertForLoginWithTips(const QString& tips);
    void configureForm();
    void pushPlace(const QVariantMap& place);
    void doGetPlaceListWithCode(const QVariant& code, const QVariant& level);
    void refreshCellAndBackToRootVc();

protected:
    void viewDidLoad() override;

private:
    PlaceListTableViewController(const std::shared_ptr<NISelectionElement>& element, NISelectionElementCell* cell,
                                 platform::ViewController* rootVc);
    void didTapPlaceAtIndex(int index);

    QVariantMap m_param;
    QList<QVariantMap> m_placeList;
    PlaceResult m_placeResult;
    QPointer<platform::ViewController> m_rootVc;
    std::shared_ptr<NISelectionElement> m_element;
    QPointer<NISelectionElementCell> m_elementCell;
    platform::TableModel* m_model = nullptr;
    platform::TableActions* m_actions = nullptr;
};
