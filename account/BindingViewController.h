/*
 * Declares the account-binding form: a cell that carries one text field, a delegate told of a
 * successful binding, and a controller that holds a name cell and a password cell. The controller
 * picks the target account by forJwch, and its submit() override forwards to doBindingBtnTouched,
 * so the form's own submit path and the button end in the same method.
 */
#pragma once

#include "account/AccountForm.h"
#include "platform/ui/scrolling/TableViewCell.h"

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
    // Held as a QPointer, so it reads null rather than dangling once the field widget is
    // destroyed.
    QPointer<platform::TextField> m_textField;
};

class BindingViewControllerDelegate {
public:
    virtual ~BindingViewControllerDelegate() = default;
    // Empty default body, so a delegate overrides it only when it needs the result.
    virtual void bindingSuccess() {}
};

// The form that binds an outside account: the academic-affairs account when
// forJwch is set, else the physics-lab account.
class BindingViewController : public SubmitFormViewController {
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

    void doBindingBtnTouched();
    void doApiBindAccountWithFormEntry(const QVariantMap& formEntry);

protected:
    void viewDidLoad() override;
    void submit() override { doBindingBtnTouched(); }

private:
    // Stays on the physics-lab account until setForJwch(true) is called.
    bool m_forJwch = false;
    BindingViewControllerDelegate* m_delegate = nullptr;
    QPointer<BindingTableViewCell> m_nameCell, m_passwordCell;
};
