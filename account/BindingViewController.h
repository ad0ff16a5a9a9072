#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"

#include <QPointer>
#include <QVariantMap>

namespace platform { class Button; class TextField; }

// A labelled text row of the binding form.
class BindingTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit BindingTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                  const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    platform::TextField* textField();
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<platform::TextField> m_textField;
};

class BindingViewControllerDelegate {
public:
    virtual ~BindingViewControllerDelegate() = default;
    virtual void bindingSuccess() {}
};

// The form that binds an outside account: the academic-affairs account when
// forJwch is set, else the physics-lab account.
class BindingViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit BindingViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                   QObject* parent = nullptr);

    bool forJwch() const { return m_forJwch; }
    void setForJwch(bool forJwch) { m_forJwch = forJwch; }
    // Not owned.
    void setDelegate(BindingViewControllerDelegate* delegate) { m_delegate = delegate; }
    BindingViewControllerDelegate* delegate() const { return m_delegate; }

    BindingTableViewCell* nameCell() const { return m_nameCell; }
    BindingTableViewCell* passwordCell() const { return m_passwordCell; }
    platform::Button* subBtn();
    QWidget* footerView();

    void doBindingBtnTouched();
    void doApiBindAccountWithFormEntry(const QVariantMap& formEntry);

    int numberOfSectionsInTableView(platform::TableView* tableView) override;
    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    bool m_forJwch = false;
    BindingViewControllerDelegate* m_delegate = nullptr;
    QPointer<BindingTableViewCell> m_nameCell, m_passwordCell;
    QPointer<platform::Button> m_subBtn;
    QPointer<QWidget> m_footerView;
};
