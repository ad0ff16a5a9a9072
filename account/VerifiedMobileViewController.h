#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QPointer>

namespace platform {
class Button;
class Label;
}

// The bound number, and the way to change it: proving the bound number
// first, then binding the new one.
class VerifiedMobileViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit VerifiedMobileViewController(QObject* parent = nullptr);

    QString verifiedPhoneNumber() const { return m_verifiedPhoneNumber; }
    void setVerifiedPhoneNumber(const QString& number);

    platform::Label* topLabel();
    platform::Label* phoneLabel();
    platform::Label* bottomLabel();
    platform::Button* subBtn();

    void submitBtnTouched();

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    platform::Label* makeLabel(const QString& text, qreal fontSize, qreal height);

    QString m_verifiedPhoneNumber;
    QPointer<platform::Label> m_topLabel, m_phoneLabel, m_bottomLabel;
    QPointer<platform::Button> m_subBtn;
};
