#pragma once

#include "account/AccountForm.h"
#include "account/BindingViewController.h"

#include <QPointer>
#include <memory>

class NIPlaceSelectionElement;
class NIPlaceSelectionElementCell;
namespace platform { class Label; }

// A journey end of the train-journey picker: bold label, right-aligned field.
class TrainPlaceTableViewCell : public BindingTableViewCell {
    Q_OBJECT
public:
    explicit TrainPlaceTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                     const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    void setTextFieldEditEnable(bool enable);
    void layoutSubviews() override;
};

// "火车优惠区间": departure and destination of the student's discounted
// train journey. "确定" writes both texts, as typed, into the form's element
// and returns to the form. Read-only once the university holds a journey:
// the fields are dimmed and "确定" is hidden.
class TrainPlaceTableViewController : public SubmitFormViewController {
    Q_OBJECT
public:
    TrainPlaceTableViewController(const std::shared_ptr<NIPlaceSelectionElement>& element,
                                  NIPlaceSelectionElementCell* cell, platform::ViewController* rootVc);

    bool canChangeTrain() const { return m_canChangeTrain; }
    void setCanChangeTrain(bool can) { m_canChangeTrain = can; }

    TrainPlaceTableViewCell* placeFromCell() const { return m_placeFromCell; }
    TrainPlaceTableViewCell* placeToCell() const { return m_placeToCell; }
    platform::Label* tipsLabel();

    void subBtnTouched();

    double heightForFooterInSection(platform::TableView* tableView, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void submit() override { subBtnTouched(); }

private:
    std::shared_ptr<NIPlaceSelectionElement> m_element;
    QPointer<NIPlaceSelectionElementCell> m_elementCell;
    QPointer<platform::ViewController> m_rootVc;
    bool m_canChangeTrain = false;
    QPointer<TrainPlaceTableViewCell> m_placeFromCell, m_placeToCell;
    QPointer<platform::Label> m_tipsLabel;
};
