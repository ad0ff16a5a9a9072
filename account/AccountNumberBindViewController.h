/*
 * Declares the binding row and the screen that lists it. A cell reports taps on its button, with
 * its index path, to a delegate interface. The controller implements that interface and registers
 * itself as each cell's delegate. A second delegate interface is how the controller announces a
 * fresh fetch. Both delegate pointers are raw and are not owned by the objects that hold them.
 */
#pragma once

#include "account/AccountForm.h"
#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>

namespace platform { class Button; }
// Declared ahead because the cell's delegate interface names the cell before the cell's class is
// defined.
class AccountNumberBindTableViewCell;

class AccountNumberBindTableViewCellDelegate {
public:
    virtual ~AccountNumberBindTableViewCellDelegate() = default;
    // Called with the tapped cell and the index path last set on it.
    virtual void tableCellActionBtnTouched(AccountNumberBindTableViewCell* cell,
                                           const platform::IndexPath& indexPath) = 0;
};

// One outside account: its name and state, and a bind or unbind button.
class AccountNumberBindTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // The style parameter is kept for the table's factory signature; the constructor always uses
    // Subtitle.
    explicit AccountNumberBindTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                            const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    platform::Button* actionBtn();
    platform::IndexPath indexPath() const { return m_indexPath; }
    // Set by cellForRowAtIndexPath each time the cell is configured, so a reused cell reports its
    // current row.
    void setIndexPath(const platform::IndexPath& indexPath) { m_indexPath = indexPath; }
    void setDelegate(AccountNumberBindTableViewCellDelegate* delegate) { m_delegate = delegate; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<platform::Button> m_actionBtn;
    platform::IndexPath m_indexPath;
    // Raw and not owned; set by the controller in cellForRowAtIndexPath.
    AccountNumberBindTableViewCellDelegate* m_delegate = nullptr;
};

class AccountNumberBindViewControllerDelegate {
public:
    virtual ~AccountNumberBindViewControllerDelegate() = default;
    // Empty by default, so a delegate overrides it only if it cares about refreshes.
    virtual void dataSourceRefreshed() {}
};

// "账号绑定": the binding state of the academic-affairs account with a button
// that binds it (through the form) or unbinds it.
class AccountNumberBindViewController : public AccountFormViewController,
                                        public AccountNumberBindTableViewCellDelegate {
    Q_OBJECT
public:
    explicit AccountNumberBindViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                             QObject* parent = nullptr);

    QVariantMap dataInfo() const { return m_dataInfo; }
    // True once any fetch has succeeded; it is never reset to false.
    bool hasDataInfo() const { return m_hasDataInfo; }
    // Not owned.
    void setDelegate(AccountNumberBindViewControllerDelegate* delegate) { m_delegate = delegate; }

    // Shows a busy overlay, fetches, and on success stores ReturnObj, reloads the table and calls
    // dataSourceRefreshed.
    void doApiGetBindAccountInfo();
    void doApiBindAccountWithFormEntry(const QVariantMap& formEntry);
    void tableCellActionBtnTouched(AccountNumberBindTableViewCell* cell, const platform::IndexPath& indexPath) override;

    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The last fetched ReturnObj; empty before the first successful fetch.
    QVariantMap m_dataInfo;
    bool m_hasDataInfo = false;
    AccountNumberBindViewControllerDelegate* m_delegate = nullptr;
};
