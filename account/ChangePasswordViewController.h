/*
 * Declares the password-change form. Its submit() override forwards to submitBtnTouched, which
 * validates and then calls doApiChangePasswordWithFormEntry.
 */
#pragma once

#include "account/AccountForm.h"

#include <QPointer>
#include <QVariantMap>

namespace platform { class Button; }
class PasswordTextFieldTableViewCell;

// The password change: current and new password, each 6 to 18 characters,
// sent as typed.
class ChangePasswordViewController : public SubmitFormViewController {
    Q_OBJECT
public:
    explicit ChangePasswordViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                          QObject* parent = nullptr);

    PasswordTextFieldTableViewCell* oldPasswordCell() const { return m_oldPasswordCell; }
    PasswordTextFieldTableViewCell* passwordCell() const { return m_passwordCell; }

    void submitBtnTouched();
    void doApiChangePasswordWithFormEntry(const QVariantMap& formEntry);

protected:
    void viewDidLoad() override;
    void submit() override { submitBtnTouched(); }

private:
    // Both are set in viewDidLoad, so they are null before it runs and again after the cells are
    // destroyed.
    QPointer<PasswordTextFieldTableViewCell> m_oldPasswordCell, m_passwordCell;
};
