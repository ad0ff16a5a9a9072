#pragma once

#include "platform/ui/TableViewController.h"

#include <QPointer>
#include <QVariantMap>

namespace platform { class Button; }
class PasswordTextFieldTableViewCell;

// The password change: current and new password, each 6 to 18 characters,
// sent as typed.
class ChangePasswordViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit ChangePasswordViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                          QObject* parent = nullptr);

    PasswordTextFieldTableViewCell* oldPasswordCell() const { return m_oldPasswordCell; }
    PasswordTextFieldTableViewCell* passwordCell() const { return m_passwordCell; }
    platform::Button* subBtn();
    QWidget* footerView();

    void submitBtnTouched();
    void doApiChangePasswordWithFormEntry(const QVariantMap& formEntry);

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
    QPointer<PasswordTextFieldTableViewCell> m_oldPasswordCell, m_passwordCell;
    QPointer<platform::Button> m_subBtn;
    QPointer<QWidget> m_footerView;
};
